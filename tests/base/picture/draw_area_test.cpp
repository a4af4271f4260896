// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing areas: opaque and colour-keyed copies clipped at every edge, the flip, and keyed
// blits of real pictures checked pixel by pixel against the colour key.
#include "base/picture/draw_area.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <climits>
#include <cstdint>

#include "base/picture/bitmap.h"
#include "base/picture/image_list.h"
#include "support/fixtures.h"

namespace vokt {
namespace {

constexpr QRgb kBackground = 0x204060;
constexpr QRgb kKey = 0xFF00FF;

// A 3 x 2 source with distinct pixels; (1, 0) and (0, 1) carry the key colour.
//   a  K  b
//   K  c  d
QImage source() {
  QImage image(3, 2, QImage::Format_RGB32);
  const QRgb pixels[2][3] = {{0x111111, kKey, 0x222222}, {kKey, 0x333333, 0x444444}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image.setPixel(x, y, 0xFF000000u | pixels[y][x]);
  return image;
}

// What the 5 x 4 area must hold after the source is drawn at (x, y): the source where it
// lands, minus its keyed pixels when keyed, and the background everywhere else.
QImage expected(int x, int y, bool keyed) {
  QImage area(5, 4, QImage::Format_RGB32);
  area.fill(0xFF000000u | kBackground);
  const QImage src = source();
  for (int py = 0; py < area.height(); ++py)
    for (int px = 0; px < area.width(); ++px) {
      const std::int64_t sx = std::int64_t(px) - x;
      const std::int64_t sy = std::int64_t(py) - y;
      if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height()) continue;
      const QRgb p = src.pixel(int(sx), int(sy));
      if (keyed && (p & 0xFFFFFFu) == kKey) continue;
      area.setPixel(px, py, p);
    }
  return area;
}

struct Placement {
  const char* name;
  int x, y;
};

const Placement kPlacements[] = {
    {"inside, top-left corner", 0, 0},
    {"inside, bottom-right corner", 2, 2},
    {"cut by the left edge", -1, 1},
    {"cut by the top edge", 1, -1},
    {"cut by the right edge", 3, 0},
    {"cut by the bottom edge", 0, 3},
    {"cut by two edges", -2, -1},
    {"one pixel left at bottom-right", 4, 3},
    {"just off the left", -3, 0},
    {"just off the top", 0, -2},
    {"just off the right", 5, 0},
    {"just off the bottom", 0, 4},
    {"far off, negative", -100000, -100000},
    {"extreme negative", INT_MIN, INT_MIN},
    {"extreme positive", INT_MAX, INT_MAX},
};

class DrawAreaPlacement : public testing::TestWithParam<Placement> {};

TEST_P(DrawAreaPlacement, OpaqueCopyIsClipped) {
  const Placement& p = GetParam();
  DrawArea area(5, 4);
  area.fill(kBackground);
  area.copy(source(), p.x, p.y);
  EXPECT_EQ(area.backBuffer(), expected(p.x, p.y, false));
}

TEST_P(DrawAreaPlacement, KeyedItemShowsTheBackgroundThroughTheKey) {
  const Placement& p = GetParam();
  ImageItem item;
  item.setPicture(source());
  item.setTransparent(true);
  item.setKey(kKey);
  item.restore();
  DrawArea area(5, 4);
  area.fill(kBackground);
  area.draw(item, p.x, p.y);
  EXPECT_EQ(area.backBuffer(), expected(p.x, p.y, true));
}

TEST_P(DrawAreaPlacement, OpaqueItemDrawsTheKeyColourToo) {
  const Placement& p = GetParam();
  ImageItem item;
  item.setPicture(source());
  item.setKey(kKey);
  item.restore();
  DrawArea area(5, 4);
  area.fill(kBackground);
  area.draw(item, p.x, p.y);
  EXPECT_EQ(area.backBuffer(), expected(p.x, p.y, false));
}

INSTANTIATE_TEST_SUITE_P(Edges, DrawAreaPlacement, testing::ValuesIn(kPlacements),
                         [](const testing::TestParamInfo<Placement>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(DrawArea, KeyedDrawsStackInOrder) {
  ImageItem item;
  item.setPicture(source());
  item.setTransparent(true);
  item.setKey(kKey);
  item.restore();
  DrawArea area(5, 4);
  area.fill(kBackground);
  area.draw(item, 0, 0);
  area.draw(item, 1, 0);
  // The second copy's key pixel at (1, 0) -> area (2, 0) lets the first copy's b show.
  EXPECT_EQ(area.backBuffer().pixel(2, 0) & 0xFFFFFFu, 0x222222u);
  // Its a lands on the first copy's key pixel.
  EXPECT_EQ(area.backBuffer().pixel(1, 0) & 0xFFFFFFu, 0x111111u);
  // (1, 1) is keyed in the second copy, so the first copy's c stays.
  EXPECT_EQ(area.backBuffer().pixel(1, 1) & 0xFFFFFFu, 0x333333u);
}

TEST(DrawArea, EmptyItemAndNullSurfaceDrawNothing) {
  DrawArea area(5, 4);
  area.fill(kBackground);
  const QImage before = area.backBuffer();
  area.draw(ImageItem(), 0, 0);
  area.copy(QImage(), 0, 0);
  EXPECT_EQ(area.backBuffer(), before);
}

TEST(DrawArea, CopyTakesAnySurfaceFormat) {
  DrawArea area(5, 4);
  area.fill(kBackground);
  area.copy(source().convertToFormat(QImage::Format_RGB888), 1, 1);
  EXPECT_EQ(area.backBuffer(), expected(1, 1, false));
}

TEST(DrawArea, FillIsOpaque) {
  DrawArea area(2, 2);
  area.fill(0x00FF00);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(area.backBuffer().pixel(x, y), 0xFF00FF00u);
}

// present() flips: the frame drawn becomes the front picture, the handler sees it, and the
// back buffer is the picture that was in front before (the next frame redraws it whole).
TEST(DrawArea, PresentSwapsBuffers) {
  DrawArea area(2, 2);
  QImage shown;
  area.setPresentHandler([&] { shown = area.front(); });
  EXPECT_EQ(area.presentCount(), 0);

  area.fill(0x0000FF);
  area.present();
  EXPECT_EQ(area.presentCount(), 1);
  EXPECT_EQ(area.front().pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(shown.pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(area.backBuffer().pixel(0, 0), 0xFF000000u);  // the first front: black

  area.fill(0xFF0000);
  area.present();
  EXPECT_EQ(area.presentCount(), 2);
  EXPECT_EQ(area.front().pixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(shown.pixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(area.backBuffer().pixel(1, 1), 0xFF0000FFu);
}

TEST(DrawArea, CanDrawIsAFlagTheOwnerSets) {
  DrawArea area(2, 2);
  EXPECT_TRUE(area.canDraw());
  area.setCanDraw(false);
  EXPECT_FALSE(area.canDraw());
}

TEST(DrawArea, TextLandsOnTheBackBufferOnly) {
  DrawArea area(80, 30);
  area.fill(0x000000);
  area.drawText(2, 2, QStringLiteral("Wg"), QFont(), 0xFFFFFF);
  bool anyLit = false;
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x)
      anyLit = anyLit || (area.backBuffer().pixel(x, y) & 0xFFFFFFu) != 0;
  EXPECT_TRUE(anyLit);
  EXPECT_EQ(area.front().pixel(5, 10), 0xFF000000u);

  DrawArea off(80, 30);
  off.fill(0x000000);
  const QImage before = off.backBuffer();
  off.drawText(-500, -500, QStringLiteral("Wg"), QFont(), 0xFFFFFF);
  EXPECT_EQ(off.backBuffer(), before);
}

// Every BMP under the given folders, decoded.
std::vector<std::pair<QString, QImage>> pictures(const QStringList& folders) {
  std::vector<std::pair<QString, QImage>> found;
  for (const QString& folder : folders) {
    QDirIterator it(folder, {QStringLiteral("*.bmp"), QStringLiteral("*.BMP")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QImage image = decodeBitmap(file.readAll());
      if (!image.isNull()) found.emplace_back(path, image);
    }
  }
  return found;
}

// A background where every pixel differs from its neighbours, so any pixel a blit gets wrong
// shows.
QImage patterned(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 7, y * 13, x ^ y));
  return image;
}

// The keyed blit done the slow way: every pixel of the picture tested against the key.
QImage keyedByHand(QImage area, const QImage& picture, QRgb key, int x, int y) {
  const QImage source = picture.convertToFormat(QImage::Format_RGB32);
  for (int py = 0; py < source.height(); ++py)
    for (int px = 0; px < source.width(); ++px) {
      const int ax = x + px, ay = y + py;
      if (ax < 0 || ay < 0 || ax >= area.width() || ay >= area.height()) continue;
      const QRgb p = source.pixel(px, py);
      if ((p & 0xFFFFFFu) != key) area.setPixel(ax, ay, 0xFF000000u | p);
    }
  return area;
}

// The blit copies runs of opaque pixels found at restore(); on every picture of the BMP suite
// and of the sample disc, keyed by its corner and by white, placed whole and cut by each edge,
// flipped or composed, it lands exactly where the key test says.
TEST(DrawArea, OpaqueRunsMatchTheKeyPixelForPixel) {
  const QString suite = test::fixturesDir() + QStringLiteral("/bmpsuite");
  VOKT_NEEDS_FIXTURES(QDir(suite).exists(), suite.toStdString());
  const QString sample = QStringLiteral(VOKT_SOURCE_DIR "/disc");
  QStringList folders;
  for (const QString& folder : {suite + QStringLiteral("/g"), suite + QStringLiteral("/q"), sample})
    if (QDir(folder).exists()) folders << folder;
  const auto all = pictures(folders);
  if (all.empty()) GTEST_SKIP() << "neither the BMP suite nor the sample disc is here";
  int blits = 0;
  for (const auto& [path, picture] : all) {
    const int w = picture.width(), h = picture.height();
    const QImage background = patterned(w + 20, h + 20);
    const QRgb corner = picture.pixel(0, 0) & 0xFFFFFFu;
    for (const QRgb key : {corner, QRgb(0xFFFFFF)}) {
      ImageItem item;
      item.setPicture(picture);
      item.setTransparent(true);
      item.setKey(key);
      item.restore();
      const struct { int x, y; } places[] = {{10, 10}, {-w / 2, 10}, {10, -h / 2}, {20 + w / 2, 20 + h / 2}};
      for (const auto& at : places) {
        const QImage expected = keyedByHand(background, picture, key, at.x, at.y);
        DrawArea flip(w + 20, h + 20);
        flip.copy(background, 0, 0);
        flip.draw(item, at.x, at.y);
        DrawArea composed(w + 20, h + 20, DrawArea::Presenting::Retained);
        composed.copy(background, 0, 0);
        composed.draw(item, at.x, at.y);
        composed.present();
        EXPECT_TRUE(flip.backBuffer() == expected) << path.toStdString() << " key " << key << " at " << at.x;
        EXPECT_TRUE(composed.front() == expected) << path.toStdString() << " key " << key << " at " << at.x;
        ++blits;
      }
    }
  }
  EXPECT_GT(blits, 0);
}

// Opaque calls hide what lies under them, and only what they really cover: a stack of
// opaque and keyed pictures over a copy, then the top picture replaced by a smaller one
// before the front picture is composed, must match the frame painted call by call.
TEST(DrawArea, WhatOpaqueCallsHideIsNotPaintedAndNothingElse) {
  auto solid = [](int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
  };
  ImageItem under, keyed, top;
  under.setPicture(solid(30, 30, 0x00FF00));
  under.restore();
  keyed.setPicture(solid(20, 20, 0xFFFFFF));
  keyed.setTransparent(true);
  keyed.setKey(0xFFFFFF);
  QImage ring = solid(20, 20, 0xFFFFFF);
  for (int i = 0; i < 20; ++i) ring.setPixel(i, 0, 0xFF0000FFu), ring.setPixel(0, i, 0xFF0000FFu);
  keyed.setPicture(ring);
  keyed.restore();
  top.setPicture(solid(16, 16, 0xFF0000));
  top.restore();

  DrawArea area(60, 50, DrawArea::Presenting::Retained);
  area.setFrontOnDemand(true);
  // One frame: the stack with the top picture at (x, y).
  auto stack = [&](int x, int y) {
    area.beginFrame();
    area.copy(patterned(60, 50), 0, 0);
    area.draw(under, 5, 5);
    area.draw(keyed, 15, 10);
    area.draw(top, x, y);
  };
  stack(20, 15);
  area.fill(0x123456);  // a last call over everything hides it all
  area.present();
  stack(20, 15);
  area.present();
  EXPECT_TRUE(area.front() == area.recomposed());

  // The top picture shrinks after its frame was recorded and before the front picture is
  // composed: what it no longer covers shows the calls under it, not the older frame's pixels.
  area.fill(0x123456);
  area.present();
  (void)area.front();
  stack(20, 15);
  area.present();
  top.setPicture(solid(6, 6, 0xFF00FF));
  top.restore();
  EXPECT_TRUE(area.front() == area.recomposed());
}

// A box composed for the screen, shown at 1x and enlarged, over a frame of keyed pictures
// and over one where a text lies between them: the target holds the recomposed frame's
// pixels inside the box and `within`, and nothing else of it is touched.
TEST(DrawArea, ABoxComposedForTheScreenMatchesTheFrame) {
  ImageItem keyed;
  keyed.setPicture(patterned(90, 70));
  keyed.setTransparent(true);
  keyed.setKey(patterned(90, 70).pixel(3, 3) & 0xFFFFFFu);
  keyed.restore();
  for (const bool withText : {false, true}) {
    DrawArea area(400, 300, DrawArea::Presenting::Retained);
    area.copy(patterned(400, 300).mirrored(true, false), 0, 0);
    area.draw(keyed, 150, 100);
    if (withText)
      area.drawText(120, 110, QStringLiteral("over and under"), QFont(QStringLiteral("DejaVu Sans"), 20),
                    0xFFFF00);
    area.draw(keyed, -20, 250);
    area.draw(keyed, 170, 120);
    area.present();
    const QImage frame = area.recomposed();
    EXPECT_TRUE(area.front() == frame) << (withText ? "with a text" : "");
    const struct {
      QRect box;
      int factor;
      QRect within;  // target pixels
    } cases[] = {
        {QRect(0, 0, 400, 300), 1, QRect(0, 0, 420, 320)},     // the whole area
        {QRect(140, 90, 120, 100), 1, QRect(0, 0, 420, 320)},  // a box of it
        {QRect(140, 90, 120, 100), 2, QRect(0, 0, 840, 640)},
        {QRect(0, 0, 400, 300), 3, QRect(300, 200, 500, 400)},  // cut by `within`
        {QRect(390, 290, 50, 50), 1, QRect(0, 0, 420, 320)},    // reaching past the area
        // Odd edges, cut inside squares, at factors the full screen may take.
        {QRect(141, 91, 37, 23), 2, QRect(291, 201, 61, 39)},
        {QRect(141, 91, 37, 23), 3, QRect(434, 294, 95, 53)},
        {QRect(7, 3, 101, 55), 4, QRect(37, 31, 301, 163)},
        {QRect(389, 5, 11, 3), 5, QRect(0, 0, 2040, 1540)},
    };
    const QPoint at(10, 20);
    for (const auto& c : cases) {
      QImage target(400 * c.factor + 40, 300 * c.factor + 40, QImage::Format_RGB32);
      target.fill(0xFF010203u);
      area.drawShown(target, at, c.factor, c.box, c.within);
      const QRect shown = QRect(at + (c.box & QRect(0, 0, 400, 300)).topLeft() * c.factor,
                                (c.box & QRect(0, 0, 400, 300)).size() * c.factor) &
                          c.within;
      int wrong = 0;
      for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
          const QPoint p(x, y);
          const QRgb want =
              shown.contains(p) ? frame.pixel((x - at.x()) / c.factor, (y - at.y()) / c.factor) : 0xFF010203u;
          wrong += target.pixel(p) != want;
        }
      EXPECT_EQ(wrong, 0) << "box " << c.box.x() << "," << c.box.y() << " " << c.box.width() << "x"
                          << c.box.height() << " at " << c.factor << "x" << (withText ? " with a text" : "");
    }
  }
}

}  // namespace
}  // namespace vokt
