// SPDX-License-Identifier: GPL-3.0-or-later
// Frames put onto a Wayland sub-surface of their own: what the compositor shows is the composed
// picture after every kind of frame, beside and under other widgets, as a widget comes over the
// stage and leaves it while the stage stands still, shown larger, and for an area that flips
// whole frames; and the frames never go through the window's own painting. The checks run in
// this program started again as the client of a weston on an Xvfb (the OnWeston tests, skipped
// anywhere else), whose output is read back from the Xvfb's screen.
#include "platform/screen/wayland_presenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <utility>

#include "base/picture/draw_area.h"
#include "base/picture/image_list.h"
#include "base/picture/pixel_scale.h"
#include "platform/screen/draw_area_widget.h"
#include "platform/screen/screen_presenter.h"
#include "platform/screen/wayland_display.h"
#include "support/event_loop.h"
#include "support/stage_scene.h"
#include "support/weston.h"

namespace vokt {
namespace {

using test::runFor;
using test::runUntil;
using test::Weston;

TEST(WaylandPresenter, FramesUnderWestonShowTheComposedPicture) {
  Weston weston(Weston::Backend::OnXvfb);
  if (!weston.started()) GTEST_SKIP() << weston.why().toStdString();
  const Weston::Run run =
      weston.runClient(QCoreApplication::applicationFilePath(), QStringLiteral("OnWeston.*"));
  EXPECT_TRUE(run.passed) << run.output.toStdString();
}

// What follows runs as weston's client.

bool onWeston() {
  return onWayland() && qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && qEnvironmentVariableIsSet("DISPLAY");
}

#define VOKT_NEEDS_WESTON() \
  if (!onWeston())          \
  GTEST_SKIP() << "runs under the compositor of WaylandPresenter.FramesUnderWestonShowTheComposedPicture"

using test::kCover;
using test::kCoverColour;
using test::kHeight;
using test::kStageAt;
using test::kWidth;

// What weston shows.
struct Screen {
  QImage grab() const { return test::grabXvfbScreen(); }
};

// Counts the paints Qt gives a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(o, e);
  }
};

struct Scene : test::StageScene {
  explicit Scene(DrawArea::Presenting presenting = DrawArea::Presenting::Retained)
      : StageScene(QSize(320, 240), presenting) {
    window.show();
    runUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 5000);
    runFor(300);
  }

  // Where the compositor put the stage on its output: found by the first row of the picture.
  QPoint find(const QImage& screen, const QImage& picture) const {
    for (int y = 0; y < screen.height(); ++y)
      for (int x = 0; x + kWidth <= screen.width(); ++x) {
        int same = 0;
        while (same < 60 && (screen.pixel(x + same, y) & 0xFFFFFFu) == (picture.pixel(same, 0) & 0xFFFFFFu))
          ++same;
        if (same == 60) return QPoint(x, y);
      }
    return QPoint(-1, -1);
  }

  // The stage on the compositor's output, where nothing covers it, equals the composed
  // picture, `scale` times larger; the covering widget shows where it stands.
  // Where the stage was found last.
  QPoint foundAt{-1, -1};

  void expectShown(int scale, const char* when) {
    runFor(150);  // the compositor's next repaint
    const QImage shot = screenReader.grab();
    ASSERT_FALSE(shot.isNull()) << when;
    const QImage picture = shouldShow();
    const QImage shownPicture = scale == 1 ? picture : enlarged(picture, scale);
    const QPoint at = find(shot, shownPicture);
    foundAt = at;
    ASSERT_NE(at, QPoint(-1, -1)) << when << ": the stage is nowhere on the screen";
    int wrong = 0;
    QPoint first;
    for (int y = 0; y < kHeight * scale; ++y)
      for (int x = 0; x < kWidth * scale; ++x) {
        const QPoint p(x, y);
        const bool covered = cover->isVisible() && cover->geometry().translated(-stage->pos()).contains(p);
        const QRgb want = covered ? kCoverColour : shownPicture.pixel(p);
        if ((shot.pixel(p + at) & 0xFFFFFFu) != (want & 0xFFFFFFu) && wrong++ == 0) first = p;
      }
    EXPECT_EQ(wrong, 0) << when << ": first wrong pixel at " << first.x() << "," << first.y();
  }

  Screen screenReader;
};

TEST(OnWeston, EveryFrameReachesTheCompositorAsComposed) {
  VOKT_NEEDS_WESTON();
  Scene s;
  s.expectShown(1, "first frame");
  // Away from the covering widget the frames go to the stage's own surface: Qt paints
  // nothing of them into the window.
  s.frame(1);  // the first places the stage's surface, with a pixel of the window repainted
  runFor(100);
  PaintCounter painted(s.stage);
  for (int x = 4; x <= 40; x += 3) {
    s.frame(x);
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(s.stage->putsOnScreen());
  EXPECT_EQ(painted.paints, 0);
  s.expectShown(1, "frames away from the covering widget");
  for (int x = 43; x <= 100; x += 3) {
    s.frame(x);
    QCoreApplication::processEvents();
  }
  s.expectShown(1, "after the sprite crossed under the covering widget");

  // The covering widget leaves and comes back while the stage stands still.
  s.cover->hide();
  s.expectShown(1, "the covering widget gone");
  s.cover->show();
  s.expectShown(1, "the covering widget back");
  s.cover->move(s.cover->pos() - QPoint(40, 30));
  s.expectShown(1, "the covering widget moved");
  s.cover->move(s.cover->pos() + QPoint(40, 30));
  s.frame(40);
  s.expectShown(1, "a frame after");

  // Moved in its window while it stands still, the stage shows at its new place only (the
  // first match, top down, would be a copy left at the old one).
  const QPoint before = s.foundAt;
  s.stage->move(s.stage->pos() + QPoint(8, 4));
  s.cover->move(s.cover->pos() + QPoint(8, 4));
  s.expectShown(1, "moved");
  EXPECT_EQ(s.foundAt, before + QPoint(8, 4));
  s.stage->move(kStageAt);
  s.cover->move(s.cover->pos() - QPoint(8, 4));
  s.frame(43);
  s.expectShown(1, "moved back, and a frame");

  // Hidden and shown again, the window shows the stage as it is now.
  s.window.hide();
  runFor(200);
  s.frame(41);
  s.window.show();
  runUntil([&] { return s.window.windowHandle()->isExposed(); }, 5000);
  s.frame(42);
  s.expectShown(1, "shown again");
}

TEST(OnWeston, ShownLargerEveryPixelIsASquare) {
  VOKT_NEEDS_WESTON();
  Scene s;
  s.stage->setScale(2);
  s.cover->setGeometry(shownRect(kCover, 2).translated(kStageAt));
  runFor(200);
  for (int x = 1; x <= 90; x += 7) s.frame(x);
  EXPECT_TRUE(s.stage->putsOnScreen());
  s.expectShown(2, "twice the size");
}

TEST(OnWeston, AFlippedAreaReachesTheCompositorWhole) {
  VOKT_NEEDS_WESTON();
  Scene s(DrawArea::Presenting::Flip);
  for (int x = 1; x <= 60; x += 5) s.frame(x);
  EXPECT_TRUE(s.stage->putsOnScreen());
  s.expectShown(1, "flipped frames");
}

// A widget that Qt paints in one colour and whose frames are put in another.
class Plain : public QWidget {
 public:
  using QWidget::QWidget;
  QRgb painted = 0xFF123456u;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgb(painted)); }
};

// Where the screen shows `colour` first, and how many pixels show it.
std::pair<QPoint, int> findColour(const QImage& shot, QRgb colour) {
  QPoint first(-1, -1);
  int n = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if ((shot.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu) && n++ == 0) first = QPoint(x, y);
  return {first, n};
}

// A widget whose frames are put can hand back to Qt's painting (an advert whose frame has
// see-through pixels): its surface leaves, and what Qt paints shows.
TEST(OnWeston, AWithdrawnWidgetShowsWhatQtPaints) {
  VOKT_NEEDS_WESTON();
  QWidget window;
  window.setFixedSize(200, 100);
  auto* plain = new Plain(&window);
  plain->setGeometry(20, 20, 130, 30);
  window.show();
  runUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 5000);
  runFor(200);
  ScreenPresenter presenter(*plain);
  constexpr QRgb kPut = 0xFF654321u;
  const QRegion rest = presenter.put(plain->rect(), [](QImage& picture, const QRect& box) {
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) picture.setPixel(x, y, kPut);
  });
  EXPECT_TRUE(rest.isEmpty());
  EXPECT_TRUE(presenter.active());
  runFor(150);
  Screen screen;
  EXPECT_EQ(findColour(screen.grab(), kPut).second, 130 * 30);

  presenter.withdraw();
  plain->painted = 0xFF20A040u;
  plain->update();
  runFor(200);
  const QImage shot = screen.grab();
  EXPECT_FALSE(presenter.active());
  EXPECT_EQ(findColour(shot, kPut).second, 0);
  EXPECT_EQ(findColour(shot, plain->painted).second, 130 * 30);
}

}  // namespace
}  // namespace vokt
