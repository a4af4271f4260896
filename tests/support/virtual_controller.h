// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A controller of the standard layout on SDL's virtual joystick (SDL's game controller part
// must be started), attached while it lives: the real library sees it as it sees a device.

#include <SDL.h>

namespace vokt::test {

// The tests see their own virtual controllers only, never a real one plugged into the machine
// (those are not of vendor and product 0).
inline const bool kOnlyVirtualControllers =
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT, "0x0000/0x0000") == SDL_TRUE;

class VirtualController {
 public:
  VirtualController() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "vokt test controller";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index >= 0) joystick_ = SDL_JoystickOpen(index);
  }
  ~VirtualController() { detach(); }
  VirtualController(const VirtualController&) = delete;
  VirtualController& operator=(const VirtualController&) = delete;

  bool attached() const { return joystick_ != nullptr; }
  // Unplugged.
  void detach() {
    if (!joystick_) return;
    const int index = deviceIndex();
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    if (index >= 0) SDL_JoystickDetachVirtual(index);
  }
  void button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void axis(SDL_GameControllerAxis axis, int value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, Sint16(value));
  }

 private:
  // Device indices shift as others come and go; the instance stays.
  int deviceIndex() const {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
  }
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace vokt::test
