// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing area shown larger: the pointer comes back as the pixel under it, at whole
// factors and on a screen of device pixel ratio 2, and a frame shown larger is the 1x frame
// with every pixel enlarged into a square, after a whole present as after a partial one.
#include "platform/screen/draw_area_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <optional>

#include "base/picture/draw_area.h"
#include "base/picture/pixel_scale.h"

namespace vokt {
namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 80;

TEST(ShownLarger, ThePointerComesBackAsThePixelUnderIt) {
  // `device` is where the pointer is in the screen's own pixels; the window system hands the
  // widget that point divided by the device pixel ratio.
  struct Case {
    int scale;
    qreal ratio;
    QPoint device;
    QPoint pixel;
  };
  const Case cases[] = {
      {1, 1, {0, 0}, {0, 0}},
      {1, 1, {99, 79}, {99, 79}},
      {2, 1, {1, 1}, {0, 0}},
      {2, 1, {2, 3}, {1, 1}},
      {2, 1, {199, 159}, {99, 79}},
      {3, 1, {2, 2}, {0, 0}},
      {3, 1, {3, 5}, {1, 1}},
      {3, 1, {32, 62}, {10, 20}},
      {3, 1, {299, 239}, {99, 79}},
      // Half pixels: rounding would name the next pixel, and past the last one, none.
      {1, 2, {1, 1}, {0, 0}},
      {1, 2, {21, 41}, {10, 20}},
      {1, 2, {199, 159}, {99, 79}},
      {2, 2, {3, 3}, {0, 0}},
      {2, 2, {4, 7}, {1, 1}},
      {2, 2, {399, 319}, {99, 79}},
  };
  DrawArea area(kWidth, kHeight);
  DrawAreaWidget widget(area, nullptr);
  std::optional<QPoint> moved, pressed;
  widget.onMouseMove = [&](int x, int y) { moved = QPoint(x, y); };
  widget.onMouseDown = [&](Qt::MouseButton, int x, int y) { pressed = QPoint(x, y); };
  for (const Case& c : cases) {
    const std::string name = "x" + std::to_string(c.scale) + " ratio " + std::to_string(int(c.ratio)) +
                             " at " + std::to_string(c.device.x()) + "," + std::to_string(c.device.y());
    widget.setScale(c.scale);
    EXPECT_EQ(widget.size(), QSize(kWidth, kHeight) * c.scale) << name;
    const QPointF at = QPointF(c.device) / c.ratio;
    moved.reset();
    pressed.reset();
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
    EXPECT_EQ(moved, c.pixel) << name;
    EXPECT_EQ(pressed, c.pixel) << name;
  }
}

// Every pixel of the area a colour of its own, so a square shifted by one shows.
QImage distinctPixels(int width, int height, QRgb salt) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, 0xFF000000u | (QRgb(x) << 16) | (QRgb(y) << 8) | salt);
  return image;
}

// How many pixels of `shown` are not the pixel of `frame` whose square they lie in.
int pixelsAmiss(const QImage& shown, const QImage& frame, int factor) {
  int amiss = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) != frame.pixel(x / factor, y / factor)) ++amiss;
  return amiss;
}

// Records the boxes the widget is asked to repaint.
struct PaintRegions : QObject {
  QRegion painted;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

TEST(ShownLarger, AFrameIsThe1xFrameWithEveryPixelASquare) {
  struct Case {
    int scale;
    qreal ratio;
  };
  const Case cases[] = {{2, 1}, {3, 1}, {1, 2}, {2, 2}};
  for (const Case& c : cases) {
    const std::string name = "x" + std::to_string(c.scale) + " ratio " + std::to_string(int(c.ratio));
    const int factor = c.scale * int(c.ratio);
    DrawArea area(kWidth, kHeight, DrawArea::Presenting::Retained);
    DrawAreaWidget widget(area, nullptr);
    widget.setScale(c.scale);
    const QImage background = distinctPixels(kWidth, kHeight, 0x11);
    area.beginFrame();
    area.copy(background, 0, 0);
    area.present();

    QImage shown(widget.size() * c.ratio, QImage::Format_RGB32);
    shown.setDevicePixelRatio(c.ratio);
    shown.fill(Qt::magenta);
    widget.render(&shown);
    EXPECT_EQ(pixelsAmiss(shown, area.front(), factor), 0) << name;

    // The next frame changes a box at odd places; only what it presented is painted again.
    PaintRegions regions;
    widget.installEventFilter(&regions);
    widget.show();
    QApplication::processEvents();
    regions.painted = QRegion();
    area.beginFrame();
    area.copy(background, 0, 0);
    area.copy(distinctPixels(5, 3, 0xEE), 7, 9);
    area.present();
    ASSERT_EQ(area.presentedRegion(), QRegion(7, 9, 5, 3)) << name;
    QApplication::processEvents();
    EXPECT_TRUE(regions.painted.contains(shownRect(QRect(7, 9, 5, 3), c.scale))) << name;
    const QRegion repainted = shownRegion(area.presentedRegion(), c.scale);
    widget.render(&shown, repainted.boundingRect().topLeft(), repainted);
    EXPECT_EQ(pixelsAmiss(shown, area.front(), factor), 0) << name;
  }
}

// In a window, frames go straight into the window's backing store: each picture pixel lands as
// its square at the widget's place, and a widget standing over the area keeps its own pixels
// when the frame changes what lies under it.
TEST(ShownLarger, FramesLandInTheWindowAtTheWidgetsPlace) {
  for (const int scale : {1, 2, 3}) {
    const std::string name = "x" + std::to_string(scale);
    QWidget window;
    DrawArea area(kWidth, kHeight, DrawArea::Presenting::Retained);
    auto* widget = new DrawAreaWidget(area, &window);
    widget->setScale(scale);
    widget->move(13, 7);
    auto* cover = new QWidget(&window);  // an opaque panel over part of the area
    cover->setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::magenta);
    cover->setPalette(palette);
    cover->setGeometry(13 + 20 * scale + 1, 7 + 10 * scale + 1, 30 * scale, 20 * scale);
    window.resize(13 + kWidth * scale + 5, 7 + kHeight * scale + 5);
    const QImage background = distinctPixels(kWidth, kHeight, 0x11);
    area.beginFrame();
    area.copy(background, 0, 0);
    area.present();
    window.show();
    QApplication::processEvents();
    int amiss = 0, coverAmiss = 0;
    // Frames that move a box about, reaching under the panel; the window is checked against
    // the frame composed afresh, never against the area's own front picture.
    const QRect panel = cover->geometry();
    for (int frame = 0; frame < 6; ++frame) {
      area.beginFrame();
      if (frame % 2)
        area.fill(0x123456);
      else
        area.copy(background, 0, 0);
      area.copy(distinctPixels(40, 30, 0xEE), 10 + frame * 7, 5 + frame * 3);
      area.present();
      QApplication::processEvents();

      QPaintDevice* store = window.backingStore()->paintDevice();
      ASSERT_EQ(store->devType(), QInternal::Image) << name;
      const QImage& shown = *static_cast<QImage*>(store);
      const QImage expected = area.recomposed();
      for (int y = 0; y < kHeight * scale; ++y)
        for (int x = 0; x < kWidth * scale; ++x) {
          const QPoint at(13 + x, 7 + y);
          if (panel.contains(at))
            coverAmiss += shown.pixel(at) != QColor(Qt::magenta).rgb();
          else
            amiss += shown.pixel(at) != expected.pixel(x / scale, y / scale);
        }
    }
    EXPECT_EQ(amiss, 0) << name;
    EXPECT_EQ(coverAmiss, 0) << name;
  }
}

TEST(ShownLarger, FullScreenTakesTheLargestWholeFactorThatFits) {
  struct Case {
    QSize screen;
    int scale;
  };
  const Case cases[] = {
      {{639, 482}, 1},   {{1277, 963}, 1},  {{1278, 964}, 2},  {{1920, 1080}, 2},
      {{2560, 1440}, 2}, {{3840, 2160}, 4}, {{1920, 1446}, 3}, {{800, 400}, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fittingScale(QSize(639, 482), c.screen), c.scale)
        << c.screen.width() << "x" << c.screen.height();
}

}  // namespace
}  // namespace vokt
