// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace vokt {

namespace {

bool startControllerPart() {
  // The program keeps its own signal handling; SDL installs none.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL has no window of ours to tell focus by: whether the program is active is told it from
  // the windows (setActive), so its events are taken whatever it thinks of the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

std::optional<Gamepads::Button> buttonOf(std::uint8_t button) {
  using B = Gamepads::Button;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return B::A;
    case SDL_CONTROLLER_BUTTON_B:
      return B::B;
    case SDL_CONTROLLER_BUTTON_X:
      return B::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return B::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return B::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return B::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return B::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return B::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return B::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return B::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return B::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return B::DpadRight;
    default:
      return std::nullopt;
  }
}

bool isDpad(Gamepads::Button button) {
  using B = Gamepads::Button;
  return button == B::DpadUp || button == B::DpadDown || button == B::DpadLeft || button == B::DpadRight;
}

SDL_GameController* controllerOf(void* open) { return static_cast<SDL_GameController*>(open); }

SDL_JoystickID instanceOf(void* open) {
  return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controllerOf(open)));
}

}  // namespace

Gamepads::Gamepads(Scheduler& scheduler, std::function<bool()> start)
    : scheduler_(scheduler), timer_(scheduler, kLookForDevicesMs, [this] { poll(); }) {
  // A read changes nothing the frames draw unless a controller did something; then the
  // handlers it calls wake the frames themselves.
  timer_.setWakesFrames(false);
  started_ = start ? start() : startControllerPart();
}

Gamepads::~Gamepads() {
  if (!started_) return;
  for (void* open : open_) SDL_GameControllerClose(controllerOf(open));
  open_.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  held_ = -1;
  if (active) {
    // What was pressed while another program had the controller was meant for that program:
    // it goes now, so a press from here on is this program's.
    if (started_) {
      SDL_PumpEvents();
      SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
      // The controllers that came and went meanwhile, whose word went with those events or to
      // another reader (the menu's while the shelf waits under it), are taken as they stand.
      if (takeUpDevices() && onDevices) onDevices();
    }
    takeStick_ = true;
  } else if (stickX_ != 0 || stickY_ != 0) {
    stickX_ = stickY_ = 0;
    if (onStick) onStick(0, 0);
  }
  pace();
}

void Gamepads::pace() {
  if (!started_ || !active_) {
    timer_.disable();
    return;
  }
  const bool any = !open_.empty();
  timer_.setRidesFrames(any);
  const int interval = any ? kStillPollMs : kLookForDevicesMs;
  if (timer_.interval() != interval) timer_.setInterval(interval);
  timer_.enable();
}

void Gamepads::openController(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) return;
  // SDL hands out one controller object per device and counts the opens.
  if (std::find(open_.begin(), open_.end(), controller) != open_.end()) {
    SDL_GameControllerClose(controller);
    return;
  }
  open_.push_back(controller);
}

bool Gamepads::takeUpDevices() {
  const std::size_t before = open_.size();
  bool changed = false;
  for (auto at = open_.begin(); at != open_.end();) {
    if (SDL_GameControllerGetAttached(controllerOf(*at))) {
      ++at;
      continue;
    }
    SDL_GameControllerClose(controllerOf(*at));
    at = open_.erase(at);
    changed = true;
  }
  for (int index = 0; index < SDL_NumJoysticks(); ++index)
    if (SDL_IsGameController(index)) openController(index);
  return changed || open_.size() != before;
}

void Gamepads::closeController(std::int32_t instance) {
  const auto at = std::find_if(open_.begin(), open_.end(),
                               [instance](void* open) { return instanceOf(open) == instance; });
  if (at == open_.end()) return;
  SDL_GameControllerClose(controllerOf(*at));
  open_.erase(at);
}

void Gamepads::readStick(void* controller) {
  stickX_ = SDL_GameControllerGetAxis(controllerOf(controller), SDL_CONTROLLER_AXIS_LEFTX);
  stickY_ = SDL_GameControllerGetAxis(controllerOf(controller), SDL_CONTROLLER_AXIS_LEFTY);
}

void Gamepads::poll() {
  if (!started_ || !active_) return;
  ++polls_;
  const bool restick = std::exchange(takeStick_, false);
  const int stickX = stickX_;
  const int stickY = stickY_;
  bool devices = false;
  std::vector<Button> pressed;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_CONTROLLERDEVICEADDED:
        openController(event.cdevice.which);
        devices = true;
        break;
      case SDL_CONTROLLERDEVICEREMOVED: {
        const bool gone = std::any_of(open_.begin(), open_.end(),
                                      [&](void* open) { return instanceOf(open) == event.cdevice.which; });
        closeController(event.cdevice.which);
        devices = true;
        // The stick of a controller that left steers no more, nor does its D-pad repeat.
        if (gone) {
          stickX_ = stickY_ = 0;
          held_ = -1;
        }
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
        if (const auto button = buttonOf(event.cbutton.button)) {
          pressed.push_back(*button);
          held_ = isDpad(*button) ? int(*button) : -1;
          repeatAtMs_ = scheduler_.nowMs() + kRepeatDelayMs;
        }
        break;
      case SDL_CONTROLLERBUTTONUP:
        if (const auto button = buttonOf(event.cbutton.button); button && int(*button) == held_) held_ = -1;
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = event.caxis.value;
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = event.caxis.value;
        break;
      default:
        break;
    }
  }
  if (held_ >= 0 && pressed.empty() && scheduler_.nowMs() >= repeatAtMs_) {
    pressed.push_back(Button(held_));
    repeatAtMs_ = std::max(repeatAtMs_ + kRepeatMs, scheduler_.nowMs() + 1);
  }
  if (restick) {
    // The stick as it stands now, from the first controller held off centre.
    stickX_ = stickY_ = 0;
    for (void* open : open_) {
      readStick(open);
      if (stickX_ != 0 || stickY_ != 0) break;
    }
  }
  if (devices) {
    pace();
    if (onDevices) onDevices();
  }
  if ((stickX_ != stickX || stickY_ != stickY) && onStick) onStick(stickX_, stickY_);
  for (Button button : pressed)
    if (onPress) onPress(button);
}

}  // namespace vokt
