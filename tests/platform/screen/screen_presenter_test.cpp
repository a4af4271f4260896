// SPDX-License-Identifier: GPL-3.0-or-later
// Frames put straight onto an X window: what the server shows is the composed picture after
// every kind of frame, beside and under other widgets, after the window is exposed again,
// shown larger, for an area that flips whole frames, and while the server is slow to read a
// put; and a window all under others is told so. The checks run on a private Xvfb: the test
// starts one and runs its own program again on it (the OnAnXDisplay tests, skipped anywhere
// else).
#include "platform/screen/screen_presenter.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <cstdlib>
#include <memory>

#include "base/picture/draw_area.h"
#include "base/picture/image_list.h"
#include "base/picture/pixel_scale.h"
#include "platform/screen/draw_area_widget.h"
#include "platform/screen/window_cover.h"
#include "support/stage_scene.h"

namespace vokt {
namespace {

TEST(ScreenPresenter, FramesOnARealXServerShowTheComposedPicture) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The server names a free display itself, on descriptor 3.
  const QString displayFile = dir.filePath(QStringLiteral("display"));
  QProcess server;
  server.start(QStringLiteral("sh"),
               {QStringLiteral("-c"),
                QStringLiteral("exec \"$1\" -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>\"$2\""),
                QStringLiteral("sh"), xvfb, displayFile});
  ASSERT_TRUE(server.waitForStarted());
  QString display;
  QElapsedTimer waited;
  waited.start();
  while (display.isEmpty() && waited.elapsed() < 10'000) {
    QThread::msleep(20);
    QFile file(displayFile);
    if (file.open(QIODevice::ReadOnly)) display = QString::fromLatin1(file.readAll()).trimmed();
  }
  ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start: " << server.readAllStandardError().toStdString();

  QProcess self;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
  env.insert(QStringLiteral("VOKT_TEST_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("VOKT_ON_X_DISPLAY"), QStringLiteral("1"));
  self.setProcessEnvironment(env);
  self.setProcessChannelMode(QProcess::MergedChannels);
  self.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=OnAnXDisplay.*")});
  ASSERT_TRUE(self.waitForFinished(120'000));
  const QString out = QString::fromLocal8Bit(self.readAll());
  server.terminate();
  server.waitForFinished();
  EXPECT_EQ(self.exitCode(), 0) << out.toStdString();
  EXPECT_FALSE(out.contains(QLatin1String("[  SKIPPED ]"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ]"))) << out.toStdString();
}

// What follows runs on the display the test above starts.

using test::kCover;
using test::kCoverColour;
using test::kHeight;
using test::kStageAt;
using test::kWidth;

bool onXDisplay() { return qEnvironmentVariableIsSet("VOKT_ON_X_DISPLAY"); }

void settle(int ms = 50) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
}

// What the server holds of the window: every pixel, read back from the screen.
QImage onScreen(const QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11->connection();
  xcb_get_image_reply_t* reply =
      xcb_get_image_reply(c,
                          xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window.winId()), 0, 0,
                                        std::uint16_t(window.width()), std::uint16_t(window.height()), ~0u),
                          nullptr);
  if (!reply) return {};
  QImage image(xcb_get_image_data(reply), window.width(), window.height(), window.width() * 4,
               QImage::Format_RGB32);
  image = image.copy();
  std::free(reply);
  return image;
}

// A stage that composes a gradient and a keyed sprite; its window also holds a widget over
// part of it.
struct Scene : test::StageScene {
  explicit Scene(DrawArea::Presenting presenting = DrawArea::Presenting::Retained)
      : StageScene(QSize(200, 160), presenting) {
    window.show();
    QElapsedTimer t;
    t.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && t.elapsed() < 5000) settle(10);
    settle(200);
  }

  // The stage on screen, where nothing covers it, equals the composed picture, shown
  // `scale` times larger; the covering widget shows where it stands.
  void expectShown(int scale, const char* when) {
    QCoreApplication::processEvents();
    const QImage picture = shouldShow();
    expectOnScreen(onScreen(window), picture, scale, when);
  }

  void expectOnScreen(const QImage& screen, const QImage& picture, int scale, const char* when) {
    ASSERT_FALSE(screen.isNull()) << when;
    int wrong = 0;
    QPoint first;
    for (int y = 0; y < kHeight * scale; ++y)
      for (int x = 0; x < kWidth * scale; ++x) {
        const QPoint p(x, y);
        const bool covered = cover->isVisible() && shownRect(kCover, scale).contains(p);
        const QRgb want = covered ? kCoverColour : picture.pixel(x / scale, y / scale);
        if ((screen.pixel(p + kStageAt) & 0xFFFFFFu) != (want & 0xFFFFFFu) && wrong++ == 0) first = p;
      }
    EXPECT_EQ(wrong, 0) << when << ": first wrong pixel at " << first.x() << "," << first.y();
  }
};

TEST(OnAnXDisplay, EveryFrameReachesTheScreenAsComposed) {
  if (!onXDisplay())
    GTEST_SKIP() << "runs on the display of ScreenPresenter.FramesOnARealXServerShowTheComposedPicture";
  Scene s;
  s.expectShown(1, "first frame");
  for (int x = 1; x <= 100; x += 3) {
    s.frame(x);
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(s.stage->putsOnScreen());
  s.expectShown(1, "after the sprite crossed under the covering widget");

  // Uncovered, the part beneath shows the stage as it is now.
  s.cover->hide();
  settle();
  s.expectShown(1, "the covering widget gone");
  s.frame(40);
  s.expectShown(1, "a frame with nothing covering");

  // Hidden behind another window and shown again, the stage is drawn afresh, not from a copy
  // the frames put on screen have left behind.
  QWidget other;
  other.setWindowFlags(Qt::FramelessWindowHint);
  other.setGeometry(QRect(s.window.mapToGlobal(QPoint(0, 0)), s.window.size()));
  other.show();
  settle(200);
  for (int x = 41; x <= 60; ++x) s.frame(x);
  other.hide();
  settle(200);
  s.expectShown(1, "exposed again");
}

TEST(OnAnXDisplay, ShownLargerEveryPixelIsASquare) {
  if (!onXDisplay())
    GTEST_SKIP() << "runs on the display of ScreenPresenter.FramesOnARealXServerShowTheComposedPicture";
  Scene s;
  s.window.setFixedSize(320, 240);
  s.stage->setScale(2);
  s.cover->setGeometry(shownRect(kCover, 2).translated(kStageAt));
  settle(200);
  for (int x = 1; x <= 90; x += 7) s.frame(x);
  EXPECT_TRUE(s.stage->putsOnScreen());
  s.expectShown(2, "twice the size");
}

// The server reads a put's picture when it comes to it, which a busy server does late: the
// next frame is drawn meanwhile, yet the put shows its own frame, whole. Here a second
// connection holds the server still while the first of two frames waits; the read-back is
// asked for between the two, so the server answers it just after the first frame's put.
TEST(OnAnXDisplay, AFrameDrawnBeforeTheServerReadTheLastLeavesItWhole) {
  if (!onXDisplay())
    GTEST_SKIP() << "runs on the display of ScreenPresenter.FramesOnARealXServerShowTheComposedPicture";
  Scene s;
  s.frame(1);
  s.frame(5);
  settle();
  xcb_connection_t* other = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(other));
  xcb_grab_server(other);
  std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));

  s.frame(20);
  const QImage first = s.area.recomposed();
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11->connection();
  const xcb_get_image_cookie_t asked =
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(s.window.winId()), 0, 0,
                    std::uint16_t(s.window.width()), std::uint16_t(s.window.height()), ~0u);
  xcb_flush(c);
  s.frame(60);  // the sprite gone from where the first frame put it
  xcb_ungrab_server(other);
  xcb_flush(other);
  xcb_get_image_reply_t* reply = xcb_get_image_reply(c, asked, nullptr);
  ASSERT_NE(reply, nullptr);
  const QImage screen = QImage(xcb_get_image_data(reply), s.window.width(), s.window.height(),
                               s.window.width() * 4, QImage::Format_RGB32)
                            .copy();
  std::free(reply);
  xcb_disconnect(other);
  EXPECT_TRUE(s.stage->putsOnScreen());
  s.expectOnScreen(screen, first, 1, "the first frame, read while the second was drawn");
  settle();
  s.expectShown(1, "the second frame");
  // Frames on and on while the server keeps up: each goes into a picture the server is done with.
  for (int x = 61; x <= 100; ++x) {
    s.frame(x);
    settle(5);
  }
  s.expectShown(1, "frames at their own pace");
}

// A window all under another is told so; partly under, or uncovered again, it is not.
TEST(OnAnXDisplay, AWindowUnderAnotherIsCovered) {
  if (!onXDisplay())
    GTEST_SKIP() << "runs on the display of ScreenPresenter.FramesOnARealXServerShowTheComposedPicture";
  QWidget window;
  window.setWindowFlags(Qt::FramelessWindowHint);
  window.setGeometry(100, 100, 200, 150);
  int changes = 0;
  auto* cover = new WindowCover(window, [&] { ++changes; });
  window.show();
  cover->watch();
  settle(200);
  EXPECT_FALSE(cover->covered());
  QWidget other;
  other.setWindowFlags(Qt::FramelessWindowHint);
  const struct {
    const char* step;
    QRect over;  // where the other window lies, or nowhere
    bool covered;
  } steps[] = {
      {"partly under another", QRect(150, 150, 200, 150), false},
      {"all under another", QRect(90, 90, 250, 200), true},
      {"the other gone", QRect(), false},
      {"all under it again", QRect(100, 100, 200, 150), true},
  };
  int expectedChanges = 0;
  bool wasCovered = false;
  for (const auto& step : steps) {
    if (step.over.isNull()) {
      other.hide();
    } else {
      other.setGeometry(step.over);
      other.show();
      other.raise();
    }
    QElapsedTimer t;
    t.start();
    while (cover->covered() != step.covered && t.elapsed() < 2000) settle(10);
    settle(100);
    EXPECT_EQ(cover->covered(), step.covered) << step.step;
    expectedChanges += step.covered != wasCovered;
    wasCovered = step.covered;
    EXPECT_EQ(changes, expectedChanges) << step.step;
  }
}

TEST(OnAnXDisplay, AFlippedAreaReachesTheScreenWhole) {
  if (!onXDisplay())
    GTEST_SKIP() << "runs on the display of ScreenPresenter.FramesOnARealXServerShowTheComposedPicture";
  Scene s(DrawArea::Presenting::Flip);
  for (int x = 1; x <= 60; x += 5) s.frame(x);
  EXPECT_TRUE(s.stage->putsOnScreen());
  s.expectShown(1, "flipped frames");
}

}  // namespace
}  // namespace vokt
