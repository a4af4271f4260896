// SPDX-License-Identifier: GPL-3.0-or-later
// Game controllers through SDL's real game controller part, a virtual controller standing in
// for a device: presses and the stick reach the program, controllers come and go while it
// runs, and the reading is paced on the stepped scheduler (none while inactive, once a second
// without a controller, after every frame while frames run and under 60 a second while still).
#include "platform/input/gamepads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/scheduler.h"
#include "support/virtual_controller.h"

namespace vokt {
namespace {

using Button = Gamepads::Button;
using test::VirtualController;

class Controllers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pads.available()) << SDL_GetError();
    pads.onPress = [this](Button b) { presses.push_back(b); };
    pads.onStick = [this](int x, int y) { sticks.push_back({x, y}); };
    pads.onDevices = [this] { ++deviceChanges; };
    scheduler.setFrameTimerEnabled(true);
    scheduler.setActive(true);
    pads.setActive(true);
  }
  // A frame handler that lets the frames rest at once: a still stage.
  void stillStage() {
    scheduler.setFrameHandler([this] { scheduler.restFrames(); });
  }

  Scheduler scheduler;
  Gamepads pads{scheduler};
  std::vector<Button> presses;
  std::vector<std::pair<int, int>> sticks;
  int deviceChanges = 0;
};

TEST_F(Controllers, PressesAndTheStickReachTheProgram) {
  stillStage();
  scheduler.advanceMs(1000);
  EXPECT_EQ(pads.attached(), 0);
  VirtualController controller;
  ASSERT_TRUE(controller.attached()) << SDL_GetError();
  scheduler.advanceMs(1000);  // the once-a-second look finds it
  ASSERT_EQ(pads.attached(), 1);
  EXPECT_EQ(deviceChanges, 1);

  const struct {
    SDL_GameControllerButton sdl;
    Button button;
  } buttons[] = {{SDL_CONTROLLER_BUTTON_A, Button::A},
                 {SDL_CONTROLLER_BUTTON_B, Button::B},
                 {SDL_CONTROLLER_BUTTON_X, Button::X},
                 {SDL_CONTROLLER_BUTTON_Y, Button::Y},
                 {SDL_CONTROLLER_BUTTON_BACK, Button::Back},
                 {SDL_CONTROLLER_BUTTON_START, Button::Start},
                 {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Button::LeftShoulder},
                 {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Button::RightShoulder},
                 {SDL_CONTROLLER_BUTTON_DPAD_UP, Button::DpadUp},
                 {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Button::DpadDown},
                 {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Button::DpadLeft},
                 {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Button::DpadRight}};
  for (const auto& b : buttons) {
    presses.clear();
    controller.button(b.sdl, true);
    scheduler.advanceMs(Gamepads::kStillPollMs);
    EXPECT_EQ(presses, std::vector<Button>{b.button}) << int(b.sdl);
    // Held, it is not pressed again; let go, nothing.
    scheduler.advanceMs(5 * Gamepads::kStillPollMs);
    controller.button(b.sdl, false);
    scheduler.advanceMs(Gamepads::kStillPollMs);
    EXPECT_EQ(presses.size(), 1u) << int(b.sdl);
  }
  // A button of no use to the menu says nothing.
  presses.clear();
  controller.button(SDL_CONTROLLER_BUTTON_GUIDE, true);
  scheduler.advanceMs(Gamepads::kStillPollMs);
  EXPECT_TRUE(presses.empty());

  // The left stick, as it moves; the right stick is not it.
  controller.axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
  controller.axis(SDL_CONTROLLER_AXIS_LEFTY, -9000);
  scheduler.advanceMs(Gamepads::kStillPollMs);
  ASSERT_FALSE(sticks.empty());
  EXPECT_EQ(sticks.back(), std::make_pair(20000, -9000));
  const std::size_t moves = sticks.size();
  controller.axis(SDL_CONTROLLER_AXIS_RIGHTX, 30000);
  scheduler.advanceMs(Gamepads::kStillPollMs);
  EXPECT_EQ(sticks.size(), moves);

  // Unplugged with the stick held: it is let go, and the controller closed.
  controller.detach();
  scheduler.advanceMs(Gamepads::kStillPollMs);
  EXPECT_EQ(pads.attached(), 0);
  EXPECT_EQ(deviceChanges, 2);
  EXPECT_EQ(sticks.back(), std::make_pair(0, 0));

  // Plugged in again, mid-run: picked up again.
  VirtualController again;
  scheduler.advanceMs(1000);
  EXPECT_EQ(pads.attached(), 1);
  presses.clear();
  again.button(SDL_CONTROLLER_BUTTON_A, true);
  scheduler.advanceMs(Gamepads::kStillPollMs);
  EXPECT_EQ(presses, std::vector<Button>{Button::A});
}

// The reads per second of stepped time, in each state of the program.
TEST_F(Controllers, ReadingIsPacedByWhatTheProgramDoes) {
  stillStage();
  const auto readsIn = [this](int ms) {
    const std::int64_t before = pads.polls();
    scheduler.advanceMs(ms);
    return pads.polls() - before;
  };
  // No controller: a look once a second, and the scheduler wakes for nothing else.
  EXPECT_EQ(readsIn(10000), 10);
  ASSERT_TRUE(scheduler.nextDueUs().has_value());
  EXPECT_EQ(*scheduler.nextDueUs() - scheduler.nowUs(), 1000 * 1000);

  VirtualController controller;
  ASSERT_TRUE(controller.attached()) << SDL_GetError();
  scheduler.advanceMs(1000);
  ASSERT_EQ(pads.attached(), 1);

  // Attached, nothing moving: under 60 a second.
  const std::int64_t still = readsIn(10000);
  EXPECT_LE(still, 600);
  EXPECT_GE(still, 580);

  // While the frames run, one read after each frame and no wake-up of its own: the next
  // event due is always the frame.
  scheduler.setFrameHandler([] {});
  scheduler.wakeFrames();
  const std::int64_t framesBefore = scheduler.framesTicked();
  const std::int64_t moving = readsIn(1000);
  EXPECT_EQ(moving, scheduler.framesTicked() - framesBefore);
  EXPECT_EQ(*scheduler.nextDueUs() % scheduler.framePeriodUs(), 0) << "the frames' cadence, not the reads'";

  // Inactive (another program has the focus): no reads at all, nothing due of its own.
  pads.setActive(false);
  scheduler.setActive(false);
  EXPECT_EQ(readsIn(10000), 0);
  EXPECT_FALSE(scheduler.nextDueUs().has_value());
  // What was pressed meanwhile is that program's; the stick as it stands is taken up.
  controller.button(SDL_CONTROLLER_BUTTON_A, true);
  controller.axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  scheduler.advanceMs(1000);
  scheduler.setActive(true);
  pads.setActive(true);
  scheduler.advanceMs(Gamepads::kStillPollMs);
  EXPECT_TRUE(presses.empty());
  ASSERT_FALSE(sticks.empty());
  EXPECT_EQ(sticks.back().first, -30000);
  controller.button(SDL_CONTROLLER_BUTTON_A, false);
  scheduler.advanceMs(Gamepads::kStillPollMs);
  controller.button(SDL_CONTROLLER_BUTTON_A, true);
  scheduler.advanceMs(Gamepads::kStillPollMs);
  EXPECT_EQ(presses, std::vector<Button>{Button::A});
}

// A D-pad button held down repeats as a held key does; the others do not.
TEST_F(Controllers, AHeldDpadButtonRepeats) {
  stillStage();
  VirtualController controller;
  ASSERT_TRUE(controller.attached()) << SDL_GetError();
  scheduler.advanceMs(1000);
  ASSERT_EQ(pads.attached(), 1);
  const struct {
    SDL_GameControllerButton sdl;
    int heldMs;
    std::size_t presses;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Gamepads::kRepeatDelayMs - 20, 1},
      // Read every kStillPollMs, a press and a repeat are each seen up to a read late.
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Gamepads::kRepeatDelayMs + 2 * Gamepads::kStillPollMs + 5, 2},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN,
       Gamepads::kRepeatDelayMs + 5 * Gamepads::kRepeatMs + 2 * Gamepads::kStillPollMs + 5, 7},
      {SDL_CONTROLLER_BUTTON_A, 2000, 1},
  };
  for (const auto& c : cases) {
    presses.clear();
    controller.button(c.sdl, true);
    scheduler.advanceMs(c.heldMs);
    controller.button(c.sdl, false);
    scheduler.advanceMs(1000);
    EXPECT_EQ(presses.size(), c.presses) << int(c.sdl) << " held " << c.heldMs << " ms";
  }
}

// A second reader made while the first lives (a menu over the shelf) takes up the controller
// already plugged in, and reads it while the first is paused; when it goes, SDL's controller
// part stays up with the controllers, and the first, active again, reads them as they stand now.
TEST_F(Controllers, ASecondReaderAndBackToTheFirst) {
  stillStage();
  auto controller = std::make_unique<VirtualController>();
  ASSERT_TRUE(controller->attached()) << SDL_GetError();
  scheduler.advanceMs(1000);
  ASSERT_EQ(pads.attached(), 1);
  pads.setActive(false);
  std::unique_ptr<VirtualController> other;
  {
    Scheduler menuScheduler;
    Gamepads menu(menuScheduler);
    ASSERT_TRUE(menu.available());
    std::vector<Button> menuPresses;
    menu.onPress = [&](Button b) { menuPresses.push_back(b); };
    menu.setActive(true);
    EXPECT_EQ(menu.attached(), 1) << "the controller plugged in before it";
    controller->button(SDL_CONTROLLER_BUTTON_B, true);
    menuScheduler.advanceMs(Gamepads::kStillPollMs);
    EXPECT_EQ(menuPresses, std::vector<Button>{Button::B});
    controller->button(SDL_CONTROLLER_BUTTON_B, false);
    // Unplugged, and another plugged in, while the menu reads.
    controller.reset();
    other = std::make_unique<VirtualController>();
    menuScheduler.advanceMs(Gamepads::kStillPollMs);
    EXPECT_EQ(menu.attached(), 1);
  }
  EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  EXPECT_TRUE(presses.empty()) << "the paused reader heard nothing";
  deviceChanges = 0;
  pads.setActive(true);
  EXPECT_EQ(pads.attached(), 1) << "the one gone let go, the new one taken up";
  EXPECT_EQ(deviceChanges, 1);
  // Pressed at once, before the first read: the press is the program's.
  other->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  scheduler.advanceMs(Gamepads::kStillPollMs);
  EXPECT_EQ(presses, std::vector<Button>{Button::DpadRight});
}

// Started twice and stopped twice, SDL's controller part is stopped.
TEST(TwoReaders, TheLastToGoStopsTheControllerPart) {
  {
    Scheduler scheduler;
    Gamepads first(scheduler);
    ASSERT_TRUE(first.available());
    {
      Gamepads second(scheduler);
      EXPECT_TRUE(second.available());
    }
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
}

// SDL's controller part cannot start: no controllers, no reads, no wake-ups, and nothing said.
TEST(NoControllerPart, TheProgramRunsAsBefore) {
  Scheduler scheduler;
  Gamepads pads(scheduler, [] { return false; });
  EXPECT_FALSE(pads.available());
  int heard = 0;
  pads.onPress = [&](Gamepads::Button) { ++heard; };
  pads.onDevices = [&] { ++heard; };
  pads.setActive(true);
  EXPECT_FALSE(scheduler.nextDueUs().has_value());
  scheduler.advanceMs(5000);
  EXPECT_EQ(pads.polls(), 0);
  EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace vokt
