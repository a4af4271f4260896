// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/close_on_escape.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace vokt {
namespace {

// A key the focused control leaves alone travels up to the window, where this sees it.
class EscapeFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    static_cast<QWidget*>(watched)->close();
    return true;
  }
};

}  // namespace

void closeOnEscape(QWidget* window) { window->installEventFilter(new EscapeFilter(window)); }

}  // namespace vokt
