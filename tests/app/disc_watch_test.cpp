// SPDX-License-Identifier: GPL-3.0-or-later
// The menu under --watch: a title, a thumbnail and a text changed on disk under the running
// menu each reach the screen once the writes have settled (the watcher hears them through the
// file system; the menu's scheduler is stepped through the settle time), the stage goes on
// where it was, and a feature whose file is gone sends its open window out.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>

#include "control/feature_file.h"
#include "platform/disc_watcher.h"
#include "stage/frame_loop.h"
#include "stage/side_panel.h"
#include "support/event_loop.h"
#include "support/test_program.h"
#include "window/feature_selection.h"

namespace vokt {
namespace {

const QString kSampleDisc = QStringLiteral(VOKT_SOURCE_DIR "/disc");

struct Running {
  Running() {
    std::filesystem::copy(kSampleDisc.toStdString(), dir.path().toStdString(),
                          std::filesystem::copy_options::recursive);
    t = std::make_unique<test::TestProgram>(dir.path());
    t->start();
    t->program->Image1Click();
    t->frames(5);
    watcher = std::make_unique<DiscWatcher>(dir.path(), t->scheduler);
    watcher->onSettled = [this] {
      ++reloads;
      const SpriteRec& first = t->m.FeatureSprites[0];
      placeBefore = QPoint(first.X, first.Y);
      reloadedWell = t->program->reloadDisc();
      placeAfter = QPoint(first.X, first.Y);
    };
  }
  // Waits for the file system's word of the change, then steps the frames through the settle
  // time: the menu has read the disc again, once.
  bool reloaded() {
    const int before = reloads;
    if (!test::runUntil([this] { return watcher->settling(); }, 5000)) return false;
    test::runFor(20);  // the rest of a save's notifications
    t->ms(DiscWatcher::kSettleMs - 1);
    if (reloads != before) return false;
    t->frames(1);
    return reloads == before + 1 && reloadedWell;
  }
  Menu& m() { return t->m; }
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  void edit(const char* file, const QByteArray& from, const QByteArray& to) {
    QFile f(path(file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    ASSERT_TRUE(bytes.contains(from));
    bytes.replace(from, to);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // Pixels of the stage's last frame in the colour, within thumbnail n's box.
  int shownInThumbnail(int n, QRgb colour) {
    const SpriteRec& s = m().FeatureSprites[std::size_t(n)];
    const QImage& front = m().DXDraw.front();
    int count = 0;
    for (int y = std::max(0, s.Y); y < std::min(front.height(), s.Y + s.height()); ++y)
      for (int x = std::max(0, s.X); x < std::min(front.width(), s.X + s.width()); ++x)
        count += (front.pixel(x, y) & 0xffffff) == colour;
    return count;
  }
  // Opens feature n from its thumbnail and waits until its window stands.
  void open(int n) {
    const SpriteRec& s = m().FeatureSprites[std::size_t(n)];
    DXDrawMouseMove(m(), s.X + s.width() / 2, s.Y + s.height() / 2);
    t->frames(1);
    ASSERT_EQ(m().HoverFeature, n);
    DXDrawMouseDown(m());
    DXDrawClick(m());
    for (int f = 0; f < 300 && m().WindowSprite.X < 30; ++f) t->frames(1);
    t->ms(1000);
    ASSERT_GE(m().WindowSprite.X, 30);
  }
  QTemporaryDir dir;
  std::unique_ptr<test::TestProgram> t;
  std::unique_ptr<DiscWatcher> watcher;
  int reloads = 0;
  bool reloadedWell = false;
  QPoint placeBefore, placeAfter;  // the first thumbnail's, around the last reload
};

TEST(DiscWatch, ANewTitleStandsInTheSidePanel) {
  Running r;
  r.m().PanelOpenMask = QStringLiteral("11111");
  RedrawSidePanel(r.m());
  const QImage before = r.m().DXDraw1.front().copy();
  const QPoint row0(r.m().FeatureSprites[0].X, r.m().FeatureSprites[0].Y);
  r.edit("Database/Control/featur0.txt", "\r\nStarfall Legion\r\n", "\r\nStarfall Legion II\r\n");
  ASSERT_TRUE(r.reloaded());
  EXPECT_TRUE(r.m().screenlist.contains(entryName(u'D', 0, QStringLiteral("Starfall Legion II"))));
  EXPECT_FALSE(r.m().screenlist.contains(entryName(u'D', 0, QStringLiteral("Starfall Legion"))));
  r.t->frames(1);
  EXPECT_NE(r.m().DXDraw1.front(), before);
  // The row went on from where it was, not from its start.
  EXPECT_EQ(r.m().spritevert.size(), 16);
  EXPECT_EQ(r.placeAfter, r.placeBefore);
  EXPECT_NE(r.placeAfter, row0) << "the row stood still";
  EXPECT_TRUE(r.t->errors.reports.isEmpty()) << r.t->errors.reports.join(QLatin1Char('\n')).toStdString();
}

TEST(DiscWatch, ANewThumbnailIsShownOnTheStage) {
  Running r;
  constexpr QRgb kRed = 0xff0000;
  // A thumbnail wholly on the stage now, and for the frame to come.
  int n = 0;
  const auto wholly = [&r](int k) {
    const SpriteRec& s = r.m().FeatureSprites[std::size_t(k)];
    return s.X >= 40 && s.right() <= r.m().DXDraw.width() - 40;
  };
  while (n < 16 && !wholly(n)) ++n;
  ASSERT_LT(n, 16);
  ASSERT_EQ(r.shownInThumbnail(n, kRed), 0);
  const SpriteRec& s = r.m().FeatureSprites[std::size_t(n)];
  QImage red(s.width(), s.height(), QImage::Format_RGB32);
  red.fill(kRed);
  ASSERT_TRUE(red.save(r.path("Database/Images/ImageA%1.bmp").arg(n), "BMP"));
  ASSERT_TRUE(r.reloaded());
  EXPECT_GT(r.shownInThumbnail(n, kRed), s.width() * s.height() / 2);
}

TEST(DiscWatch, TheOpenFeatureShowsItsNewTextAndLeavesWhenItsFileIsGone) {
  Running r;
  r.open(0);
  ASSERT_TRUE(r.m().textbox2.visible);
  r.edit("Database/Control/featur0.txt", "Lumen Forge's space combat epic is finally close.",
         "The editor's new first line.");
  ASSERT_TRUE(r.reloaded());
  r.t->frames(1);
  ASSERT_FALSE(r.m().textbox2.lines.isEmpty());
  EXPECT_TRUE(r.m().textbox2.lines.first().startsWith(QStringLiteral("The editor's new first line.")))
      << r.m().textbox2.lines.first().toStdString();
  EXPECT_TRUE(r.m().WindowIn);
  EXPECT_GE(r.m().WindowSprite.X, 30);  // it stayed open

  ASSERT_TRUE(QFile::remove(r.path("Database/Control/featur0.txt")));
  r.reloaded();
  EXPECT_EQ(r.reloads, 2);
  for (int f = 0; f < 300 && r.m().WindowSprite.X >= -r.m().WindowSprite.width(); ++f) r.t->frames(1);
  r.t->ms(2000);
  EXPECT_LT(r.m().WindowSprite.X, -r.m().WindowSprite.width());
  EXPECT_FALSE(r.m().WindowIn);
  EXPECT_FALSE(r.m().ScrollerAway);
  EXPECT_FALSE(r.m().textbox2.visible);
}

}  // namespace
}  // namespace vokt
