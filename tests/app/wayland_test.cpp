// SPDX-License-Identifier: GPL-3.0-or-later
// The menu under a Wayland compositor, as under X11: the splash alone first, the hand-over to
// the main window, the menu running while it is active and stopping its music while another
// window has the keyboard, and a key and a pointer click reaching the stage. Weston runs on an
// Xvfb of the test's own, whose pointer and keyboard xdotool moves and presses; and on its
// headless backend, with no seat at all, where the menu must run and hand over all the same.
// The checks run in this program started again as weston's client (the UnderWeston tests,
// skipped anywhere else).
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "app/launcher/launcher_window.h"
#include "app/main_window.h"
#include "app/splash_window.h"
#include "app/window_hand_over.h"
#include "base/error_report.h"
#include "launch/launcher.h"
#include "platform/live_clock.h"
#include "platform/screen/wayland_display.h"
#include "program/program.h"
#include "stage/stage_state.h"
#include "support/event_loop.h"
#include "support/recording_ports.h"
#include "support/weston.h"

namespace vokt {
namespace {

using test::runFor;
using test::runUntil;
using test::Weston;

const QString kSampleDisc = QStringLiteral(VOKT_SOURCE_DIR "/disc");

void runUnderWeston(Weston::Backend backend, const QString& filter) {
  Weston weston(backend);
  if (!weston.started()) GTEST_SKIP() << weston.why().toStdString();
  if (backend == Weston::Backend::OnXvfb &&
      QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "xdotool is not installed";
  const Weston::Run run = weston.runClient(QCoreApplication::applicationFilePath(), filter);
  EXPECT_TRUE(run.passed) << run.output.toStdString();
}

TEST(Wayland, TheMenuUnderACompositorWithASeat) {
  runUnderWeston(Weston::Backend::OnXvfb, QStringLiteral("UnderWestonWithASeat.*"));
}

TEST(Wayland, TheMenuUnderACompositorWithoutASeat) {
  runUnderWeston(Weston::Backend::Headless, QStringLiteral("UnderWestonWithoutASeat.*"));
}

// What follows runs as weston's client.

bool underWeston() { return onWayland() && qEnvironmentVariableIsSet("WAYLAND_DISPLAY"); }

#define VOKT_NEEDS_WESTON() \
  if (!underWeston()) GTEST_SKIP() << "runs under the compositor the Wayland tests start"

// The pointer and the keyboard of weston's seat, which are the Xvfb's.
void xdotool(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), arguments);
  ASSERT_TRUE(tool.waitForFinished(10'000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

// The menu on the sample disc with its windows, wired as the program wires them.
struct LiveMenu {
  LiveMenu() : program(kSampleDisc, {}, scheduler, errors, ports), splash(SplashWindow::picture()) {
    splash.show();
    program.createMainWindow();
    window = std::make_unique<MainWindow>(program);
    launcher = std::make_unique<LauncherWindow>(program.menu, window.get());
    launcher->setFadeDurationMs(0);
    window->setLauncher(launcher.get());
    clock = std::make_unique<LiveClock>(scheduler);
    program.framesMayRest = true;
    handOver = std::make_unique<WindowHandOver>(program, splash, *window, *clock);
    clock->afterAdvance = [this] {
      window->sync();
      handOver->afterAdvance();
    };
    window->afterEvent = [this] { clock->pump(); };
    handOver->start(false);
  }
  Menu& m() { return program.menu; }
  bool exposed(QWidget& w) const {
    return w.isVisible() && w.windowHandle() && w.windowHandle()->isExposed();
  }
  int musicStarts() const { return int(ports.calls.count(QStringLiteral("startMusic"))); }

  Scheduler scheduler;
  RecordingErrorSink errors;
  RecordingPorts ports;
  Program program;
  SplashWindow splash;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<LauncherWindow> launcher;  // a part of the window: goes before it
  std::unique_ptr<LiveClock> clock;
  std::unique_ptr<WindowHandOver> handOver;
};

TEST(UnderWestonWithoutASeat, TheMenuRunsAndHandsOver) {
  VOKT_NEEDS_WESTON();
  LiveMenu menu;
  ASSERT_TRUE(menu.errors.reports.isEmpty()) << menu.errors.reports.join(QLatin1Char('\n')).toStdString();
  // No keyboard anywhere: the compositor activates nothing, and the menu runs all the same.
  EXPECT_TRUE(menu.handOver->alwaysActive());
  EXPECT_NE(QGuiApplication::applicationState(), Qt::ApplicationActive);
  ASSERT_TRUE(runUntil([&] { return menu.exposed(menu.splash); }));
  // The main window waits unshown: the compositor would place it over the splash.
  EXPECT_FALSE(menu.window->isVisible());
  ASSERT_TRUE(runUntil([&] { return menu.scheduler.framesTicked() > 30; }, 5000));
  EXPECT_TRUE(menu.scheduler.active());
  EXPECT_TRUE(menu.program.splashVisible);
  // The splash's five seconds, and the main window takes over.
  ASSERT_TRUE(runUntil([&] { return !menu.splash.isVisible(); }, 8000));
  EXPECT_FALSE(menu.program.splashVisible);
  ASSERT_TRUE(runUntil([&] { return menu.exposed(*menu.window); }, 5000));
  const auto ticked = menu.scheduler.framesTicked();
  ASSERT_TRUE(runUntil([&] { return menu.scheduler.framesTicked() > ticked + 30; }, 5000));
  // The music starts a second after the menu came up.
  EXPECT_TRUE(runUntil([&] { return menu.musicStarts() > 0; }, 3000));
}

// A window of another client, which takes the keyboard while it is shown (run on its own by
// the test below).
TEST(HelperUnderWeston, AnotherWindowTakesTheKeyboard) {
  if (!qEnvironmentVariableIsSet("VOKT_TEST_OTHER_WINDOW")) GTEST_SKIP() << "started by the test below";
  QWidget other;
  other.setWindowTitle(QStringLiteral("another program"));
  other.resize(300, 200);
  other.show();
  ASSERT_TRUE(runUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
  runFor(1500);
}

TEST(UnderWestonWithASeat, HandOverActivationKeysAndPointer) {
  VOKT_NEEDS_WESTON();
  LiveMenu menu;
  Menu& m = menu.m();
  ASSERT_TRUE(menu.errors.reports.isEmpty()) << menu.errors.reports.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(menu.handOver->alwaysActive());
  EXPECT_TRUE(menu.handOver->placedBySystem());
  // The compositor gives the splash the keyboard: the menu is active and runs behind it.
  ASSERT_TRUE(runUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
  EXPECT_TRUE(menu.exposed(menu.splash));
  EXPECT_FALSE(menu.window->isVisible());
  ASSERT_TRUE(runUntil([&] { return menu.scheduler.framesTicked() > 30; }, 5000));

  // After five seconds the main window takes over, with the keyboard.
  ASSERT_TRUE(runUntil([&] { return !menu.splash.isVisible(); }, 8000));
  ASSERT_TRUE(runUntil(
      [&] {
        return menu.exposed(*menu.window) && QGuiApplication::focusWindow() == menu.window->windowHandle() &&
               QGuiApplication::applicationState() == Qt::ApplicationActive;
      },
      5000));
  ASSERT_TRUE(runUntil([&] { return menu.musicStarts() > 0; }, 3000));
  EXPECT_TRUE(menu.scheduler.active());

  // Another program's window takes the keyboard: the music stops and the stage stands until the
  // main window has it back, and the music comes back a second after.
  QProcess other;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VOKT_TEST_OTHER_WINDOW"), QStringLiteral("1"));
  other.setProcessEnvironment(env);
  other.setProcessChannelMode(QProcess::MergedChannels);
  other.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=HelperUnderWeston.AnotherWindowTakesTheKeyboard")});
  const int stopsBefore = int(menu.ports.calls.count(QStringLiteral("stopMusic")));
  ASSERT_TRUE(runUntil([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
  EXPECT_FALSE(menu.scheduler.active());
  EXPECT_GT(int(menu.ports.calls.count(QStringLiteral("stopMusic"))), stopsBefore);
  ASSERT_TRUE(other.waitForFinished(20'000));
  EXPECT_EQ(other.exitCode(), 0) << other.readAll().toStdString();
  const int starts = menu.musicStarts();
  ASSERT_TRUE(runUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
  EXPECT_TRUE(menu.scheduler.active());
  EXPECT_TRUE(runUntil([&] { return menu.musicStarts() > starts; }, 3000));

  // The pointer: the compositor placed the window, so the stage is found where the pointer's
  // moves start reaching it; each reaches it in the stage's own pixels.
  m.MouseX = m.MouseY = -1000;
  QPoint stageAt;
  bool found = false;
  for (int y = 60; y < Weston::kHeight && !found; y += 120)
    for (int x = 60; x < Weston::kWidth && !found; x += 120) {
      xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
      runUntil([&] { return m.MouseX != -1000; }, 150);
      if (m.MouseX != -1000 && !m.PointerOffStage) {
        found = true;
        stageAt = QPoint(x - m.MouseX, y - m.MouseY);
      }
    }
  ASSERT_TRUE(found) << "no move of the pointer reached the stage";
  const QPoint probe = stageAt + QPoint(kStageWidth / 2 + 40, 30);
  xdotool({QStringLiteral("mousemove"), QString::number(probe.x()), QString::number(probe.y())});
  ASSERT_TRUE(runUntil([&] { return m.MouseX == kStageWidth / 2 + 40 && m.MouseY == 30; }, 2000))
      << m.MouseX << "," << m.MouseY;

  // A key: Right moves the keyboard's highlight along the row (until the pointer next moves).
  EXPECT_FALSE(m.keys.active);
  xdotool({QStringLiteral("key"), QStringLiteral("Right")});
  EXPECT_TRUE(runUntil([&] { return m.keys.active; }, 3000)) << "the key did not reach the stage";

  // A click on a thumbnail opens its feature: the pointer waits on the row, drifting slowly,
  // until one comes under it.
  const SpriteRec& first = m.FeatureSprites[0];
  const QPoint onRow = stageAt + QPoint(kStageWidth / 2 + 8 * 15, first.Y + first.height() / 2);
  xdotool({QStringLiteral("mousemove"), QString::number(onRow.x()), QString::number(onRow.y())});
  ASSERT_TRUE(runUntil([&] { return !m.keys.active && m.MouseX == kStageWidth / 2 + 8 * 15; }, 2000))
      << "the pointer did not take the stage back from the keyboard";
  // The thumbnail may have drifted on by the time the press arrives: then the next one is
  // waited for.
  for (int attempt = 0; attempt < 4 && m.FboxFeature < 0; ++attempt) {
    ASSERT_TRUE(runUntil([&] { return m.HoverFeature >= 0; }, 15'000))
        << "no thumbnail came under the pointer";
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    runUntil([&] { return m.FboxFeature >= 0; }, 1000);
  }
  EXPECT_GE(m.FboxFeature, 0) << "the click did not reach the stage";

  // The launcher lies over the feature picture: no window of its own, which the compositor
  // would place where it liked, but a part of the main window, shown over the stage.
  ASSERT_TRUE(
      runUntil([&] { return m.WindowSprite.X >= kWindowRestX && m.FeatureImageSprite.X >= 0; }, 10'000))
      << "the feature window never arrived";
  menu.launcher->openLauncher();
  ASSERT_TRUE(menu.launcher->isVisible());
  EXPECT_EQ(menu.launcher->parentWidget(), menu.window.get());
  EXPECT_EQ(menu.launcher->geometry(), QRect(launcherClientPoint(m), launcherSize(m)));
  runFor(300);
  // On the screen as it draws itself, wherever the compositor put the window.
  const QImage drawn = menu.launcher->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage screen = test::grabXvfbScreen();
  int best = drawn.width() * drawn.height();
  for (int y = 0; y + drawn.height() <= screen.height(); ++y)
    for (int x = 0; x + drawn.width() <= screen.width(); ++x) {
      if ((screen.pixel(x, y) ^ drawn.pixel(0, 0)) & 0xFFFFFFu) continue;
      int wrong = 0;
      for (int v = 0; v < drawn.height() && wrong < best; ++v)
        for (int u = 0; u < drawn.width(); ++u)
          wrong += ((screen.pixel(x + u, y + v) ^ drawn.pixel(u, v)) & 0xFFFFFFu) != 0;
      best = std::min(best, wrong);
    }
  EXPECT_EQ(best, 0) << "the launcher is not on the screen as it draws itself";
  menu.launcher->FormClose();

  EXPECT_TRUE(menu.errors.reports.isEmpty()) << menu.errors.reports.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace vokt
