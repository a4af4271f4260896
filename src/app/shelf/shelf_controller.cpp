// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shelf/shelf_controller.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QListView>
#include <QTimer>

#include "app/controller_input.h"
#include "app/shelf/shelf_window.h"

namespace vokt {

ShelfController::ShelfController(ShelfWindow& shelf, Scheduler& scheduler)
    : QObject(&shelf),
      shelf_(shelf),
      pads_(scheduler),
      stickRepeat_(scheduler, Gamepads::kRepeatDelayMs, [this] {
        move(stickArrow_);
        if (stickRepeat_.interval() != Gamepads::kRepeatMs) stickRepeat_.setInterval(Gamepads::kRepeatMs);
      }) {
  // A held stick's repeat moves the list, nothing the scheduler's frames draw.
  stickRepeat_.setWakesFrames(false);
  pads_.onPress = [this](Gamepads::Button button) { press(button); };
  pads_.onStick = [this](int x, int y) { stick(x, y); };
  shelf.installEventFilter(this);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this] { follow(); });
  follow();
}

ShelfController::~ShelfController() {
  shelf_.removeEventFilter(this);
  pads_.onPress = nullptr;
  pads_.onStick = nullptr;
}

void ShelfController::follow() {
  pads_.setActive(QGuiApplication::applicationState() == Qt::ApplicationActive && shelf_.isVisible() &&
                  !shelf_.isMinimized() && shelf_.isActiveWindow());
}

bool ShelfController::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ActivationChange:
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
      follow();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void ShelfController::press(Gamepads::Button button) {
  // What one read brings after a disc was chosen is the menu's, not the shelf's.
  if (!pads_.active() || !shelf_.isVisible()) return;
  using B = Gamepads::Button;
  switch (button) {
    case B::DpadLeft:
      move(MenuAction::Left);
      break;
    case B::DpadRight:
      move(MenuAction::Right);
      break;
    case B::DpadUp:
      move(MenuAction::Up);
      break;
    case B::DpadDown:
      move(MenuAction::Down);
      break;
    case B::A:
      if (shelf_.discCount() > 0) shelf_.chooseRow(shelf_.list()->currentIndex().row());
      break;
    case B::Y:
      // After the read: the chooser holds its own event loop until it is closed.
      QTimer::singleShot(0, this, [this] {
        if (pads_.active() && shelf_.isVisible()) shelf_.openChooser(false);
      });
      break;
    default:
      break;
  }
}

void ShelfController::move(MenuAction arrow) {
  int key = 0;
  switch (arrow) {
    case MenuAction::Left:
      key = Qt::Key_Left;
      break;
    case MenuAction::Right:
      key = Qt::Key_Right;
      break;
    case MenuAction::Up:
      key = Qt::Key_Up;
      break;
    case MenuAction::Down:
      key = Qt::Key_Down;
      break;
    default:
      return;
  }
  if (shelf_.discCount() == 0) return;
  // The list takes the focus, as the keys would walk it there, so a screen reader follows.
  QListView* list = shelf_.list();
  list->setFocus();
  sendKeyTo(list, key);
}

void ShelfController::stick(int x, int y) {
  const MenuAction arrow = StickArrow(x, y);
  if (arrow == stickArrow_) return;
  stickArrow_ = arrow;
  stickRepeat_.disable();
  if (arrow == MenuAction::None) return;
  move(arrow);  // at once, then as a held D-pad repeats
  stickRepeat_.setInterval(Gamepads::kRepeatDelayMs);
  stickRepeat_.enable();
}

}  // namespace vokt
