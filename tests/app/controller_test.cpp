// SPDX-License-Identifier: GPL-3.0-or-later
// The menu from a game controller alone, on the sample disc with its real windows and SDL's
// real controller part, a virtual controller standing in for the device: every feature, tab,
// launcher button, movie control and dialog reached and closed; the stick steering the row;
// the controller plugged in and out mid-run; nothing done while the program is inactive.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/controller_input.h"
#include "app/launcher/launcher_window.h"
#include "app/main_window.h"
#include "base/program_volume.h"
#include "dialogs/config_dialog.h"
#include "dialogs/credits_dialog.h"
#include "program/program.h"
#include "stage/frame_loop.h"
#include "stage/keyboard.h"
#include "stage/side_panel.h"
#include "stage/stage_state.h"
#include "support/test_program.h"
#include "support/virtual_controller.h"
#include "support/window_ports.h"
#include "window/movie_playback.h"

namespace vokt {
namespace {

using test::VirtualController;
using test::WindowPorts;

const QString kSampleDisc = QStringLiteral(VOKT_SOURCE_DIR "/disc");

class Controller : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pads.available());
    program = std::make_unique<Program>(kSampleDisc, QStringList{}, scheduler, errors, ports);
    program->createMainWindow();
    program->DXTimerActivate();
    window = std::make_unique<MainWindow>(*program);
    launcher = std::make_unique<LauncherWindow>(program->menu, window.get());
    launcher->setFadeDurationMs(0);
    ports.window = launcher.get();
    window->setLauncher(launcher.get());
    // The dialogs as the program makes them.
    credits = std::make_unique<CreditsDialog>(m(), links, window.get());
    credits->FormCreate();
    config = std::make_unique<ConfigDialog>(m(), volume, window.get());
    musicCredits = std::make_unique<MusicCreditsWindow>(m(), links, window.get());
    musicCredits->settingsDialog = config.get();
    config->onMusicCredits = [this] { musicCredits->open(); };
    window->onCreditsClick = [this] { credits->Label2Click(); };
    window->onConfigClick = [this] { config->Label3Click(); };
    input = std::make_unique<ControllerInput>(*program, pads, *window, *launcher);
    for (QWidget* dialog : std::initializer_list<QWidget*>{credits.get(), config.get(), musicCredits.get()})
      input->addDialog(dialog);
    window->show();
    window->activateWindow();
    pads.setActive(true);
    plugIn();
    ASSERT_TRUE(errors.reports.isEmpty()) << errors.reports.join(QLatin1Char('\n')).toStdString();
  }
  void TearDown() override {
    EXPECT_TRUE(errors.reports.isEmpty()) << errors.reports.join(QLatin1Char('\n')).toStdString();
  }

  void plugIn() {
    pad = std::make_unique<VirtualController>();
    ASSERT_TRUE(pad->attached());
    ms(Gamepads::kLookForDevicesMs);
    ASSERT_EQ(pads.attached(), 1);
  }

  Menu& m() { return program->menu; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      QApplication::processEvents();  // the window system's activations
      scheduler.stepFrames(1);
      window->sync();
    }
  }
  void ms(int n) {
    scheduler.advanceMs(n);
    window->sync();
  }
  // A button pressed and let go, each held for a read: the controller is read after every
  // frame, or, with the stage at rest under the launcher, every kStillPollMs on its own.
  void press(SDL_GameControllerButton button) {
    QApplication::processEvents();
    for (const bool down : {true, false}) {
      pad->button(button, down);
      const std::int64_t polls = pads.polls();
      for (int n = 0; n < 4 && pads.polls() == polls; ++n) frames(1);
    }
  }
  QStringList callsOf(SDL_GameControllerButton button, const QString& kind) {
    const qsizetype before = ports.calls.size();
    press(button);
    return ports.calls.mid(before).filter(kind);
  }
  void untilOpen() {
    for (int n = 0; n < 300 && !(m().WindowIn && m().WindowSprite.X >= kWindowRestX); ++n) frames(1);
    ASSERT_TRUE(m().WindowIn);
    frames(2);
  }
  void untilClosed() {
    for (int n = 0; n < 400 && (m().WindowSprite.X > -m().WindowSprite.width() || m().ScrollerAway); ++n)
      frames(1);
    ASSERT_FALSE(m().ScrollerAway);
  }
  void untilLauncher() {
    for (int n = 0; n < 20 && !(launcher->showing() && launcher->keyButton() > 0); ++n) frames(1);
    ASSERT_TRUE(launcher->showing());
  }
  // The D-pad walks the feature window's stops until the highlight is on `stop`.
  void walkTo(int stop) {
    for (int n = 0; n < 12 && !(m().keys.active && m().keys.tab == stop); ++n)
      press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(m().keys.tab, stop);
  }
  // Every button of every page of the launcher started by A, the D-pad walking them and the
  // right shoulder turning the page; the left shoulder back to the first page; B closes it.
  void everyLauncherButton() {
    ASSERT_NO_FATAL_FAILURE(untilLauncher());
    const int entries = int(m().maps.ListBox1.size());
    int started = 0;
    for (;;) {
      const int page = launcher->page();
      int visible = 0;
      for (int k = 1; k <= 3; ++k) visible += launcher->launchButton(k)->isVisible() ? 1 : 0;
      for (int b = 1; b <= visible; ++b) {
        EXPECT_EQ(launcher->keyButton(), b);
        const qsizetype before = ports.calls.size();
        press(SDL_CONTROLLER_BUTTON_A);
        const QStringList calls = ports.calls.mid(before);
        started += int(calls.filter(QStringLiteral("shellOpen")).size() +
                       calls.filter(QStringLiteral("runProgram")).size());
        press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
      }
      if (!launcher->moreButton()->isVisible()) break;
      press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
      EXPECT_EQ(launcher->page(), page + 1);
    }
    EXPECT_EQ(started, entries) << m().maps.caption.toStdString();
    while (launcher->page() > 0) {
      const int page = launcher->page();
      press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
      ASSERT_EQ(launcher->page(), page - 1);
    }
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(launcher->showing());
    EXPECT_TRUE(m().WindowIn) << "the window stays";
  }

  Scheduler scheduler;
  RecordingErrorSink errors;
  WindowPorts ports;
  NoVolumeControl volume;
  const CreditsLinks links;
  Gamepads pads{scheduler};
  std::unique_ptr<VirtualController> pad;
  std::unique_ptr<Program> program;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<LauncherWindow> launcher;
  std::unique_ptr<CreditsDialog> credits;
  std::unique_ptr<ConfigDialog> config;
  std::unique_ptr<MusicCreditsWindow> musicCredits;
  std::unique_ptr<ControllerInput> input;
};

TEST_F(Controller, AWholeTourOfTheSampleDisc) {
  const int features = m().FeatureCount;
  ASSERT_EQ(features, 16);
  int launchers = 0;
  int movies = 0;
  for (int feature = 0; feature < features; ++feature) {
    // The D-pad walks the row to it; A opens it.
    for (int n = 0; n <= features && !(m().keys.active && m().keys.thumbnail == feature); ++n)
      press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_EQ(m().keys.thumbnail, feature);
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_NO_FATAL_FAILURE(untilOpen());
    ASSERT_EQ(m().FboxFeature, feature);

    // Every section tab: its launcher, its movie or its web link.
    const std::vector<int> stops = WindowKeyStops(m());
    for (int stop : stops) {
      if (stop >= kHoverPlay) break;
      ASSERT_NO_FATAL_FAILURE(walkTo(stop));
      const qsizetype before = ports.calls.size();
      press(SDL_CONTROLLER_BUTTON_A);
      frames(8);  // the launcher opens 100 ms after its section
      if (launcher->showing()) {
        ++launchers;
        ASSERT_NO_FATAL_FAILURE(everyLauncherButton());
      } else if (m().MovieOpen) {
        // X pauses it and goes on with it.
        ++movies;
        const QRegularExpression playOrPause(QStringLiteral("^(pause|play)Movie$"));
        EXPECT_EQ(callsOf(SDL_CONTROLLER_BUTTON_X, QStringLiteral("Movie")),
                  QStringList{QStringLiteral("pauseMovie")});
        EXPECT_EQ(callsOf(SDL_CONTROLLER_BUTTON_X, QStringLiteral("Movie")).filter(playOrPause).size(), 1);
      } else {
        EXPECT_EQ(stop, 7) << "only the web link opens neither";
        EXPECT_EQ(ports.calls.mid(before).filter(QStringLiteral("shellOpen")),
                  QStringList{QStringLiteral("shellOpen ") + m().FeatureURL});
      }
    }

    // The movie's buttons, where the window shows them: play, pause by X, fast forward, stop.
    if (std::find(stops.begin(), stops.end(), kHoverPlay) != stops.end()) {
      // A section's movie still playing in the window is stopped first; the play place then
      // shows the pause picture, which a press swaps back.
      if (m().MovieOpen) {
        ASSERT_NO_FATAL_FAILURE(walkTo(kHoverRewind));
        EXPECT_FALSE(callsOf(SDL_CONTROLLER_BUTTON_A, QStringLiteral("stopMovie")).isEmpty());
        ASSERT_FALSE(m().MovieOpen);
      }
      const std::vector<int> shown = WindowKeyStops(m());
      if (std::find(shown.begin(), shown.end(), kHoverPause) != shown.end()) {
        ASSERT_NO_FATAL_FAILURE(walkTo(kHoverPause));
        press(SDL_CONTROLLER_BUTTON_A);
      }
      ASSERT_NO_FATAL_FAILURE(walkTo(kHoverPlay));
      if (m().FeatureMovie == QStringLiteral("*NONE")) {
        // Without a movie of the feature's own they are reached, and open nothing.
        for (int stop : {kHoverPlay, kHoverRewind, kHoverFastForward}) {
          ASSERT_NO_FATAL_FAILURE(walkTo(stop));
          EXPECT_TRUE(callsOf(SDL_CONTROLLER_BUTTON_A, QStringLiteral("MovieFile")).isEmpty());
        }
      } else {
        EXPECT_FALSE(callsOf(SDL_CONTROLLER_BUTTON_A, QStringLiteral("openMovieFile")).isEmpty());
        ASSERT_TRUE(m().MovieOpen);
        ++movies;
        EXPECT_FALSE(callsOf(SDL_CONTROLLER_BUTTON_X, QStringLiteral("pauseMovie")).isEmpty());
        ASSERT_NO_FATAL_FAILURE(walkTo(kHoverFastForward));
        EXPECT_FALSE(callsOf(SDL_CONTROLLER_BUTTON_A, QStringLiteral("stepMovie")).isEmpty());
        for (int n = 0; n < 6 && m().keys.tab != kHoverRewind; ++n) press(SDL_CONTROLLER_BUTTON_DPAD_UP);
        ASSERT_EQ(m().keys.tab, kHoverRewind);
        EXPECT_FALSE(callsOf(SDL_CONTROLLER_BUTTON_A, QStringLiteral("stopMovie")).isEmpty());
        EXPECT_FALSE(m().MovieOpen);
      }
    }

    // B sends the window out, with a movie that may still play in it.
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(m().WindowClosing);
    EXPECT_FALSE(m().MovieOpen);
    ASSERT_NO_FATAL_FAILURE(untilClosed());
  }
  EXPECT_GT(launchers, 16);
  EXPECT_GT(movies, 0);

  // The side panel: Down from the row goes into it; A opens a header and chooses an entry.
  press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_TRUE(m().keys.panel);
  EXPECT_EQ(PanelItems(m()).at(m().keys.panelItem), QStringLiteral("Demos"));
  press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(m().PanelOpenMask, QStringLiteral("10000"));
  press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  const QString entry = PanelItems(m()).at(m().keys.panelItem);
  press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(m().FeatureKindCode, entry);
  ASSERT_NO_FATAL_FAILURE(untilOpen());
  // B leaves the panel, then sends the window out; Left is back on the row.
  press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(m().keys.panel);
  press(SDL_CONTROLLER_BUTTON_B);
  ASSERT_NO_FATAL_FAILURE(untilClosed());
  press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_TRUE(m().keys.active);

  // Start: the settings; the D-pad reaches its music credits, A opens them, B closes both.
  press(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(config->isVisible());
  ASSERT_EQ(QApplication::activeWindow(), config.get());
  for (int n = 0; n < 12 && QApplication::focusWidget() != config->musicCreditsButton(); ++n)
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_EQ(QApplication::focusWidget(), config->musicCreditsButton());
  press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(musicCredits->isVisible());
  press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(musicCredits->isVisible());
  EXPECT_FALSE(config->isVisible());
  window->activateWindow();  // as the window manager hands the focus back

  // Start again and B: the settings closed on their own.
  press(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(config->isVisible());
  press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(config->isVisible());
  window->activateWindow();

  // Back/Select: the credits; B closes them.
  press(SDL_CONTROLLER_BUTTON_BACK);
  ASSERT_TRUE(credits->isVisible());
  EXPECT_TRUE(credits->steps().visible());
  press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(credits->isVisible());
  EXPECT_FALSE(credits->steps().visible());
}

// The left stick steers the row as the pointer does; let go, the row comes to rest with the
// thumbnail nearest the middle highlighted there, and A opens it.
TEST_F(Controller, TheStickSteersTheRow) {
  const struct {
    int x, y;
    bool held;
    int speed;
  } deflections[] = {{32767, 0, true, 17},        {-32768, 0, true, -17},
                     {20000, 0, true, 8},         {23170, 23170, true, 10},
                     {-23170, -23170, true, -10},  // held at an angle
                     {3000, 32000, false, 0},      // mostly down: the dead zone across
                     {7999, 0, false, 0},         {0, 0, false, 0}};
  for (const auto& d : deflections) {
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, d.x);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, d.y);
    frames(1);
    EXPECT_EQ(m().stick.held, d.held) << d.x << "," << d.y;
    EXPECT_EQ(m().stick.speed, d.speed) << d.x << "," << d.y;
    if (!d.held) continue;
    const int before = m().FeatureSprites[0].X;
    frames(1);
    EXPECT_EQ(m().ScrollSpeed, d.speed);
    // A thumbnail moves by the speed, but where the row wraps round.
    const int moved = m().FeatureSprites[0].X - before;
    if (std::abs(moved) < kStageWidth) {
      EXPECT_EQ(moved, d.speed);
    }
    EXPECT_TRUE(m().keys.active);
  }
  // Let go (the last row above): the highlighted thumbnail drifts to the middle and rests.
  frames(200);
  const int chosen = m().keys.thumbnail;
  ASSERT_GE(chosen, 0);
  const SpriteRec& thumb = m().FeatureSprites[std::size_t(chosen)];
  EXPECT_LT(std::abs(thumb.X + thumb.width() / 2 - kStageWidth / 2), 15);
  EXPECT_EQ(m().ScrollSpeed, 0);
  press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_NO_FATAL_FAILURE(untilOpen());
  EXPECT_EQ(m().FboxFeature, chosen);
}

// Pushed up or down while a feature window is in, the stick scrolls its text, a line at once
// and one every kScrollLineMs while it is held; sideways it does not.
TEST_F(Controller, TheStickScrollsTheWindowsText) {
  QScrollBar* bar = nullptr;
  for (int feature = 0; feature < m().FeatureCount && !bar; ++feature) {
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_NO_FATAL_FAILURE(untilOpen());
    if (window->textPanel()->verticalScrollBar()->maximum() > 0) {
      bar = window->textPanel()->verticalScrollBar();
      break;
    }
    press(SDL_CONTROLLER_BUTTON_B);
    ASSERT_NO_FATAL_FAILURE(untilClosed());
  }
  if (!bar) GTEST_SKIP() << "no introduction of the sample disc is longer than its panel";
  ASSERT_EQ(bar->value(), 0);
  const int line = bar->singleStep();
  pad->axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  frames(1);
  EXPECT_EQ(bar->value(), line);
  ms(3 * ControllerInput::kScrollLineMs);
  EXPECT_EQ(bar->value(), std::min(bar->maximum(), 4 * line));
  pad->axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  frames(1);
  const int held = bar->value();
  ms(5 * ControllerInput::kScrollLineMs);
  EXPECT_EQ(bar->value(), held) << "let go, it stops";
  pad->axis(SDL_CONTROLLER_AXIS_LEFTY, -20000);
  frames(1);
  EXPECT_EQ(bar->value(), held - line);
  // Mostly sideways: neither the text (the row is away under the window) nor anything else.
  pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  frames(1);
  const int sideways = bar->value();
  ms(3 * ControllerInput::kScrollLineMs);
  EXPECT_EQ(bar->value(), sideways);
}

// Unplugged mid-run the controller is let go (its stick with it); plugged in again it drives
// the menu again. While the program is inactive it does nothing.
TEST_F(Controller, PluggedInAndOutAndOnlyWhileActive) {
  pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  frames(2);
  ASSERT_TRUE(m().stick.held);
  pad->detach();
  frames(1);
  EXPECT_EQ(pads.attached(), 0);
  EXPECT_FALSE(m().stick.held) << "the stick of a controller gone steers no more";
  ASSERT_NO_FATAL_FAILURE(plugIn());
  press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(m().ScrollerAway);
  ASSERT_NO_FATAL_FAILURE(untilOpen());

  // Another program has the focus: B, held and let go there, is not the menu's.
  pads.setActive(false);
  press(SDL_CONTROLLER_BUTTON_B);
  pads.setActive(true);
  frames(2);
  EXPECT_TRUE(m().WindowIn);
  EXPECT_FALSE(m().WindowClosing);

  // A window of the program that is neither the menu's nor a dialog (the splash, a message
  // box) has the focus: the buttons do nothing.
  {
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &other);
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(m().WindowClosing);
  }
  window->activateWindow();
  press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_TRUE(m().WindowClosing);
}

}  // namespace
}  // namespace vokt
