// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program needs to know of a Wayland display it runs on: that it is one, whether a
// reader could give a window the keyboard there, and the display's and a window's own objects,
// for drawing straight onto the window's surface. On any other display every answer is the
// plain one (not Wayland, a keyboard, no objects).

class QWindow;
struct wl_display;
struct wl_surface;

namespace vokt {

// Whether the application shows its windows through a Wayland compositor. There the compositor
// places every window: a client can put none where it likes, nor off the screen.
bool onWayland();
// Whether any seat of the display has a keyboard. Without one the compositor never makes a
// window active (a kiosk, a headless compositor), so the active window is no sign of anything.
bool waylandHasKeyboard();
// The application's connection to the compositor, and the surface of a shown window on it.
wl_display* waylandDisplay();
wl_surface* waylandSurface(QWindow* window);

}  // namespace vokt
