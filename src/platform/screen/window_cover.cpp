// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/window_cover.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/screen/x11_connection.h"

namespace vokt {

WindowCover::WindowCover(QWidget& window, std::function<void()> changed)
    : QObject(&window), window_(window), changed_(std::move(changed)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowCover::~WindowCover() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

void WindowCover::watch() {
  xcb_connection_t* c = applicationConnection();
  const quintptr id = window_.internalWinId();
  // Nothing is done without an X connection or a native window, or when this window is already
  // watched. `watched_` is set before the reply, so a failed request is not retried for the same
  // window.
  if (!c || !id || id == watched_) return;
  watched_ = id;
  // The new window's state is unknown until its first notice. The reset does not call `changed_`.
  covered_ = false;
  // The window's own choice of events is kept; the visibility notices are added to it.
  const auto window = xcb_window_t(id);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  if (!attributes) return;
  // `your_event_mask` holds this client's own selection, so OR-ing keeps Qt's events; writing the
  // visibility bit alone would drop them.
  const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
  std::free(attributes);
  xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
}

bool WindowCover::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (!watched_ || type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit only marks an event sent by another client, so it is cleared before the type is
  // compared.
  if ((event->response_type & 0x7F) != XCB_VISIBILITY_NOTIFY) return false;
  const auto* notice = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
  if (notice->window != xcb_window_t(watched_)) return false;
  // A partly covered window still counts as shown.
  const bool covered = notice->state == XCB_VISIBILITY_FULLY_OBSCURED;
  if (covered != covered_) {
    covered_ = covered;
    if (changed_) changed_();
  }
  // Qt still gets every event, this one included.
  return false;
}

}  // namespace vokt
