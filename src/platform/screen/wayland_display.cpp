// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/wayland_display.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstring>
#include <vector>

namespace vokt {

// A prefix match, so every platform name that begins with "wayland" counts as Wayland.
bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

wl_display* waylandDisplay() {
  if (!onWayland()) return nullptr;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
}

wl_surface* waylandSurface(QWindow* window) {
  // A window that has no platform window yet has no surface, so nothing is asked of the native
  // interface until it does.
  if (!window || !onWayland() || !window->handle()) return nullptr;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  return native ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window)) : nullptr;
}

namespace {

// The seats the registry names and whether one has said it has a keyboard.
struct SeatQuery {
  std::vector<wl_seat*> seats;
  bool keyboard = false;
};

void seatCapabilities(void* data, wl_seat*, uint32_t capabilities) {
  // Each seat reports its capabilities separately; the flag is only ever set, so one seat with a
  // keyboard is enough.
  if (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) static_cast<SeatQuery*>(data)->keyboard = true;
}
void seatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {seatCapabilities, seatName};

void registryGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) != 0) return;
  auto* query = static_cast<SeatQuery*>(data);
  // Version 1 is enough here, because only the capabilities event is read.
  auto* seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  wl_seat_add_listener(seat, &kSeatListener, query);
  query->seats.push_back(seat);
}
void registryGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {registryGlobal, registryGlobalRemove};

}  // namespace

bool waylandHasKeyboard() {
  wl_display* display = waylandDisplay();
  // Off Wayland this gives the plain answer, a keyboard.
  if (!display) return true;
  // Asked on a queue of its own, so Qt's handlers never see these objects.
  wl_event_queue* queue = wl_display_create_queue(display);
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  wl_registry* registry = wl_display_get_registry(wrapper);
  // The registry keeps the wrapper's private queue after the wrapper is destroyed, so its events
  // and its seats' events go only to `queue`.
  wl_proxy_wrapper_destroy(wrapper);
  SeatQuery query;
  wl_registry_add_listener(registry, &kRegistryListener, &query);
  // The first round trip names the seats, the second brings what each has.
  const bool answered =
      wl_display_roundtrip_queue(display, queue) >= 0 && wl_display_roundtrip_queue(display, queue) >= 0;
  // The seats and the registry are destroyed before the queue they were made on.
  for (wl_seat* seat : query.seats) wl_seat_destroy(seat);
  wl_registry_destroy(registry);
  wl_event_queue_destroy(queue);
  // A failed round trip counts as a keyboard, so a broken connection never makes the active window
  // meaningless.
  return !answered || query.keyboard;
}

}  // namespace vokt
