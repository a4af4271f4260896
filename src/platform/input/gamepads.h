// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Game controllers, read through SDL's game controller part (no SDL video or audio is
// started), which knows the layout of hundreds of controllers and takes more from
// SDL_GAMECONTROLLERCONFIG. Controllers plugged in or out while the program runs are picked
// up and let go. Where SDL's controller part cannot start, there are simply no controllers
// and nothing is said.
//
// Reading is paced on the menu's scheduler and costs a still program next to nothing:
//   - inactive (another program has the focus, or the window is minimised): no reading at all,
//     and what was pressed meanwhile is dropped when the program is active again;
//   - active without a controller: a look for a new one once a second;
//   - active with one: a read right after every frame while frames run (in the wake-up the
//     frame makes anyway), else every kStillPollMs (under 60 a second).
//
// Two readers may live at once (the shelf's, paused under the menu it started): SDL counts the
// starts, so its controller part stays up, with the controllers plugged in, until the last
// reader goes. A read takes the events of every reader, so only one is to be active at a time;
// the one made active takes up the controllers plugged in as they stand.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/scheduler.h"

namespace vokt {

class Gamepads {
 public:
  // The buttons of the standard layout the menu uses; SDL names the rest, which are ignored.
  enum class Button {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight
  };

  // A D-pad button held down repeats, as a held key does: after kRepeatDelayMs, then every
  // kRepeatMs (at the reads' own pace).
  static constexpr int kRepeatDelayMs = 400;
  static constexpr int kRepeatMs = 100;
  static constexpr int kStillPollMs = 17;
  static constexpr int kLookForDevicesMs = 1000;

  // Starts SDL's game controller part. `start` stands in for that start where a test must make
  // it fail; by default it is SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER).
  explicit Gamepads(Scheduler& scheduler, std::function<bool()> start = {});
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Whether SDL's controller part started: without it the rest does nothing.
  bool available() const { return started_; }
  // The controllers open now.
  int attached() const { return int(open_.size()); }

  // The program's windows have the focus (or not): reading runs only while they do.
  void setActive(bool active);
  bool active() const { return active_; }

  // A button pressed down on any controller (again while a D-pad button is held).
  std::function<void(Button)> onPress;
  // The left stick's deflection on the controller that last moved it, -32768..32767 each way
  // (x to the right, y down); (0, 0) when it was let go or its controller left.
  std::function<void(int x, int y)> onStick;
  // A controller came or went.
  std::function<void()> onDevices;

  // Reads what the controllers did since the last read (the scheduler calls this itself).
  void poll();
  // How many reads there have been.
  std::int64_t polls() const { return polls_; }

 private:
  void pace();
  void openController(int deviceIndex);
  void closeController(std::int32_t instance);
  // Opens every controller plugged in and closes those gone; whether that changed any.
  bool takeUpDevices();
  void readStick(void* controller);

  Scheduler& scheduler_;
  IntervalTimer timer_;
  bool started_ = false;
  bool active_ = false;
  // The first read after the program is active again takes the stick as it stands.
  bool takeStick_ = false;
  std::vector<void*> open_;  // SDL_GameController*, which this header keeps to itself
  int stickX_ = 0;
  int stickY_ = 0;
  std::int64_t polls_ = 0;
  // The D-pad button held down, -1 none, and when it next repeats.
  int held_ = -1;
  std::int64_t repeatAtMs_ = 0;
};

}  // namespace vokt
