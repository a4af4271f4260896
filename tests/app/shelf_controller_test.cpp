// SPDX-License-Identifier: GPL-3.0-or-later
// The shelf from a game controller, through SDL's real controller part with a virtual
// controller standing in for the device: the D-pad and the stick walk the discs as the arrows
// do, A opens one, Y the file chooser, B and the rest nothing; and across a menu started from
// the shelf, the menu alone reads the controller, and the shelf again once it is back.
#include "app/shelf/shelf_controller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/shelf/shelf_run.h"
#include "app/shelf/shelf_window.h"
#include "app/splash_window.h"
#include "dialogs/config_dialog.h"
#include "shelf/recent_discs.h"
#include "shelf/shelf_cache.h"
#include "support/disc_images.h"
#include "support/event_loop.h"
#include "support/fixture_disc.h"
#include "support/scoped_env.h"
#include "support/test_home.h"
#include "support/virtual_controller.h"

namespace vokt {
namespace {

using test::VirtualController;

template <typename T>
T* shownWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = dynamic_cast<T*>(widget); window && window->isVisible()) return window;
  return nullptr;
}

class ShelfPad : public ::testing::Test, protected test::PrivateHome {};

// On stepped time: every button and the stick on a shelf of three discs.
TEST_F(ShelfPad, ButtonsAndStickOnTheShelf) {
  QTemporaryDir discs;
  for (const char* name : {"Alpha", "March", "Zulu"})
    QDir().mkpath(discs.filePath(QString::fromLatin1(name) + QStringLiteral("/Database")));
  ShelfCache shelfCache(home.filePath(QStringLiteral("cache")));
  ShelfWindow shelf(shelfCache);
  QStringList chosen, asked;
  bool closed = false;
  shelf.onChosen = [&](const QString& path) { chosen << path; };
  shelf.onClosed = [&] { closed = true; };
  shelf.chooseFile = [&](QWidget*, bool folder) {
    asked << (folder ? QStringLiteral("folder") : QStringLiteral("image"));
    return QString();
  };
  shelf.setDiscs(findDiscs({{}, {}, {discs.path()}}));
  Scheduler scheduler;
  vokt::ShelfController controller(shelf, scheduler);
  Gamepads& pads = controller.pads();
  ASSERT_TRUE(pads.available());
  VirtualController pad;
  ASSERT_TRUE(pad.attached());
  EXPECT_FALSE(pads.active()) << "the shelf is not up yet";
  shelf.show();
  shelf.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&shelf));
  ASSERT_TRUE(pads.active());
  ASSERT_EQ(pads.attached(), 1) << "the controller plugged in before the shelf was up";
  const auto row = [&] { return shelf.list()->currentIndex().row(); };
  const auto press = [&](SDL_GameControllerButton button, int heldMs = Gamepads::kStillPollMs) {
    pad.button(button, true);
    scheduler.advanceMs(heldMs);
    pad.button(button, false);
    scheduler.advanceMs(Gamepads::kStillPollMs);
    QApplication::processEvents();
  };
  shelf.openButton()->setFocus();  // the D-pad walks the discs wherever the focus was
  press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(row(), 1);
  EXPECT_EQ(QApplication::focusWidget(), shelf.list());
  press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(row(), 0);
  // Held: once, then again after the repeat's delay.
  press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Gamepads::kRepeatDelayMs + 2 * Gamepads::kStillPollMs);
  EXPECT_EQ(row(), 2);

  // The stick: at once, held it repeats as the D-pad does, let go it stops.
  const struct {
    int x, y, heldMs, row;
  } sticks[] = {
      {-30000, 2000, Gamepads::kStillPollMs, 1},
      {-30000, 2000, Gamepads::kRepeatDelayMs, 0},  // held on: one more at the repeat
      {0, 0, 1000, 0},
      {20000, -9000, Gamepads::kRepeatDelayMs - 2 * Gamepads::kStillPollMs, 1},
      {20000, -9000, Gamepads::kRepeatMs + Gamepads::kStillPollMs, 2},
      {7000, 0, 1000, 2},  // within the dead zone
  };
  for (const auto& s : sticks) {
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, s.x);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, s.y);
    scheduler.advanceMs(s.heldMs);
    EXPECT_EQ(row(), s.row) << s.x << "," << s.y << " for " << s.heldMs << " ms";
  }
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  scheduler.advanceMs(Gamepads::kStillPollMs);

  // B and the buttons the shelf has no use for: nothing, and the shelf stays.
  for (const auto button : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_BACK,
                            SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                            SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_GUIDE})
    press(button);
  EXPECT_TRUE(shelf.isVisible());
  EXPECT_FALSE(closed);
  EXPECT_TRUE(chosen.isEmpty());
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(row(), 2);

  // Y: the file chooser for an image, as Ctrl+O; A: the highlighted disc, as Return.
  press(SDL_CONTROLLER_BUTTON_Y);
  EXPECT_EQ(asked, QStringList{QStringLiteral("image")});
  press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(chosen, QStringList{discs.filePath(QStringLiteral("Zulu"))});

  // Another window has the focus: the controller is not read.
  {
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(pads.active());
    press(SDL_CONTROLLER_BUTTON_A);
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  }
  EXPECT_EQ(chosen.size(), 1);
  EXPECT_EQ(row(), 2);
  shelf.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&shelf));
  EXPECT_TRUE(pads.active());
  press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(row(), 1);
}

// No disc anywhere: the D-pad and A have nothing to act on; Y still opens the chooser.
TEST_F(ShelfPad, AnEmptyShelfStillOffersTheChooser) {
  ShelfCache shelfCache(home.filePath(QStringLiteral("cache")));
  ShelfWindow shelf(shelfCache);
  int asked = 0;
  QStringList chosen;
  shelf.onChosen = [&](const QString& path) { chosen << path; };
  shelf.chooseFile = [&](QWidget*, bool) {
    ++asked;
    return QString();
  };
  shelf.setDiscs({});
  Scheduler scheduler;
  vokt::ShelfController controller(shelf, scheduler);
  VirtualController pad;
  shelf.show();
  shelf.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&shelf));
  ASSERT_EQ(controller.pads().attached(), 1);
  for (const auto button : {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A,
                            SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_Y}) {
    pad.button(button, true);
    scheduler.advanceMs(Gamepads::kStillPollMs);
    pad.button(button, false);
    scheduler.advanceMs(Gamepads::kStillPollMs);
    QApplication::processEvents();
  }
  EXPECT_TRUE(chosen.isEmpty());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(shelf.isVisible());
  EXPECT_EQ(QApplication::focusWidget(), shelf.openButton()) << "the focus stays where it was";
}

// The program's run on real time: D-pad right and A open the second disc's menu; there the
// menu reads the controller (Start its settings, B closes them) and the shelf's reader is
// paused; the menu's window closed, the shelf reads the controller again.
TEST_F(ShelfPad, AMenuFromTheControllerAndBackToTheShelf) {
  test::FixtureDisc disc;
  disc.makeMinimal(2);
  const QString discs = home.filePath(QStringLiteral("Discs"));
  QDir().mkpath(discs);
  QStringList images;
  for (const char* name : {"first.iso", "second.iso"})
    images << test::makeImage(disc.root(), discs + QLatin1Char('/') + QString::fromLatin1(name),
                              test::ImageKind::Joliet);
  CommandLine line;
  line.action = CommandLine::Action::Shelf;
  line.shelfOf = discs;

  // The controller is plugged in before the program starts (SDL's part held up meanwhile).
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
  auto pad = std::make_unique<VirtualController>();
  ASSERT_TRUE(pad->attached());
  // A button held until what it does is seen, then let go.
  const auto press = [&](SDL_GameControllerButton button, const std::function<bool()>& done) {
    pad->button(button, true);
    const bool seen = test::runUntil(done);
    pad->button(button, false);
    return seen;
  };

  int shown = 0, menus = 0;
  QStringList problems;
  vokt::ShelfController* shelfReader = nullptr;
  std::int64_t pollsAtMenu = -1;
  // The menu, while it runs: its splash clicked away, Start and B from the controller, then
  // its window closed as a reader closes it.
  QTimer menuScript;
  QObject::connect(&menuScript, &QTimer::timeout, [&] {
    MainWindow* window = shownWindow<MainWindow>();
    if (!window || menus > 0) return;
    ++menus;
    pad->button(SDL_CONTROLLER_BUTTON_A, false);
    if (loadRecentDiscs().value(0) != images[1]) problems << QStringLiteral("not the second disc's menu");
    if (SplashWindow* splash = shownWindow<SplashWindow>(); splash && splash->onPictureClick)
      splash->onPictureClick();
    if (!test::runUntil([&] { return QApplication::activeWindow() == window; }))
      problems << QStringLiteral("the menu's window is not active");
    if (shelfReader) {
      pollsAtMenu = shelfReader->pads().polls();
      if (shelfReader->pads().active()) problems << QStringLiteral("the shelf reads under the menu");
    }
    if (!press(SDL_CONTROLLER_BUTTON_START, [] { return shownWindow<ConfigDialog>() != nullptr; }))
      problems << QStringLiteral("Start does not open the menu's settings");
    if (!press(SDL_CONTROLLER_BUTTON_B, [] { return shownWindow<ConfigDialog>() == nullptr; }))
      problems << QStringLiteral("B does not close the menu's settings");
    if (shelfReader && shelfReader->pads().polls() != pollsAtMenu)
      problems << QStringLiteral("the shelf read the controller under the menu");
    window->close();
  });
  menuScript.start(100);
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    problems << QStringLiteral("stuck after %1 shelves and %2 menus").arg(shown).arg(menus);
    QApplication::exit(1);
  });
  watchdog.start(60000);

  const int code = runShelf(line, [&](ShelfWindow& shelf) {
    ++shown;
    shelfReader = shelf.findChild<vokt::ShelfController*>();
    QTimer::singleShot(0, &shelf, [&, round = shown] {
      if (!shelfReader) {
        problems << QStringLiteral("no reader on the shelf");
        shelf.close();
        return;
      }
      Gamepads& pads = shelfReader->pads();
      if (!test::runUntil([&] { return pads.active() && pads.attached() == 1; })) {
        problems << QStringLiteral("round %1: the shelf does not read the controller").arg(round);
        shelf.close();
        return;
      }
      const auto row = [&] { return shelf.list()->currentIndex().row(); };
      if (row() != 0)
        problems << QStringLiteral("round %1: the shelf starts on row %2").arg(round).arg(row());
      if (!press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, [&] { return row() == 1; }))
        problems << QStringLiteral("round %1: the D-pad does not move the highlight").arg(round);
      if (round == 2) {
        shelf.close();
        return;
      }
      const std::int64_t polls = pads.polls();
      test::runUntil([&] { return pads.polls() > polls + 1; });  // the release read
      // A opens the second disc; the menu starts once this returns (A is let go there).
      pad->button(SDL_CONTROLLER_BUTTON_A, true);
      const std::int64_t before = pads.polls();
      test::runUntil([&] { return pads.polls() > before; });
    });
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(loadRecentDiscs(), QStringList{images[1]});
  pad.reset();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "every start of the controller part stopped";
}

}  // namespace
}  // namespace vokt
