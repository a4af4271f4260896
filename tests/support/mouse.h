// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mouse events delivered to a widget as the window system delivers them, through its event
// filters.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace vokt::test {

inline void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPointF at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// A press at `at` and a release at `releasedAt`; with `twice`, the second press of a double
// click and its release follow.
inline void clickWith(QWidget* widget, Qt::MouseButton button, QPointF at, QPointF releasedAt,
                      bool twice = false) {
  sendMouse(widget, QEvent::MouseButtonPress, button, at);
  sendMouse(widget, QEvent::MouseButtonRelease, button, releasedAt);
  if (!twice) return;
  sendMouse(widget, QEvent::MouseButtonDblClick, button, at);
  sendMouse(widget, QEvent::MouseButtonRelease, button, releasedAt);
}

}  // namespace vokt::test
