// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/controller_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <cstdlib>

#include "app/launcher/launcher_window.h"
#include "app/main_window.h"
#include "program/program.h"
#include "stage/menu_ports.h"
#include "stage/stage_state.h"

namespace vokt {

// sendEvent delivers each event at once, press before release. A control that acts on either one
// therefore sees a whole keystroke before this returns.
void sendKeyTo(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent down(QEvent::KeyPress, key, modifiers);
  QKeyEvent up(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(target, &down);
  QApplication::sendEvent(target, &up);
}

namespace {

// A key as the keyboard gives it, to the focused control of `window`.
void sendKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Falls back to the window itself when nothing inside it has the focus.
  sendKeyTo(window->focusWidget() ? window->focusWidget() : window, key, modifiers);
}

}  // namespace

// Y, and any button not listed, ends as None, which press drops.
MenuAction ControllerAction(Gamepads::Button button, const Program& program) {
  const Menu& m = program.menu;
  // Up and Down walk the open feature window's stops; elsewhere they are the arrows.
  const bool windowStops = m.WindowIn && !m.keys.panel && !m.ports.launcherVisible();
  using B = Gamepads::Button;
  switch (button) {
    case B::A:
      return MenuAction::Open;
    case B::B:
      return MenuAction::Back;
    case B::X:
      return MenuAction::PlayPause;
    case B::Start:
      return MenuAction::Settings;
    case B::Back:
      return MenuAction::Credits;
    case B::LeftShoulder:
      return MenuAction::PreviousStop;
    case B::RightShoulder:
      return MenuAction::NextStop;
    case B::DpadUp:
      return windowStops ? MenuAction::PreviousStop : MenuAction::Up;
    case B::DpadDown:
      return windowStops ? MenuAction::NextStop : MenuAction::Down;
    case B::DpadLeft:
      return MenuAction::Left;
    case B::DpadRight:
      return MenuAction::Right;
    case B::Y:
      break;
  }
  return MenuAction::None;
}

// scroll_ calls scrollLine every kScrollLineMs, but only while stick has enabled it. The pad
// callbacks capture this, so the destructor must clear them.
ControllerInput::ControllerInput(Program& program, Gamepads& pads, MainWindow& window,
                                 LauncherWindow& launcher)
    : program_(program),
      pads_(pads),
      window_(window),
      launcher_(launcher),
      scroll_(program.scheduler, kScrollLineMs, [this] { scrollLine(); }) {
  // A line of text scrolled changes nothing the frames draw.
  scroll_.setWakesFrames(false);
  pads_.onPress = [this](Gamepads::Button button) { press(button); };
  pads_.onStick = [this](int x, int y) { stick(x, y); };
}

ControllerInput::~ControllerInput() {
  // Clears the callbacks so that Gamepads cannot call into this object once it is gone.
  pads_.onPress = nullptr;
  pads_.onStick = nullptr;
}

void ControllerInput::press(Gamepads::Button button) {
  const MenuAction action = ControllerAction(button, program_);
  if (action == MenuAction::None) return;
  QWidget* active = QApplication::activeWindow();
  // No active window at all also counts as ours, so the menu still gets the action.
  const bool ours = !active || active == &window_ || active == &launcher_;
  if (!ours) {
    // dialogs_ holds QPointers, so a deleted dialog's entry reads null and never matches the
    // active window.
    if (std::find(dialogs_.begin(), dialogs_.end(), active) != dialogs_.end()) inDialog(active, action);
    return;
  }
  // Settings and Credits always go to the main window, even while the launcher is up. Every other
  // action goes to the launcher while it shows.
  if (launcher_.showing() && action != MenuAction::Settings && action != MenuAction::Credits) {
    launcher_.act(action);
  } else {
    window_.act(action);
  }
  // What the action changed is drawn by the next frame.
  program_.scheduler.wakeFrames();
}

void ControllerInput::inDialog(QWidget* dialog, MenuAction action) {
  switch (action) {
    case MenuAction::Back:
      dialog->close();
      break;
    case MenuAction::Up:
    case MenuAction::PreviousStop:
      sendKey(dialog, Qt::Key_Backtab, Qt::ShiftModifier);
      break;
    case MenuAction::Down:
    case MenuAction::NextStop:
      sendKey(dialog, Qt::Key_Tab);
      break;
    case MenuAction::Left:
      sendKey(dialog, Qt::Key_Left);
      break;
    case MenuAction::Right:
      sendKey(dialog, Qt::Key_Right);
      break;
    case MenuAction::Open:
      // Space presses the focused button or check box, as A does elsewhere.
      sendKey(dialog, Qt::Key_Space);
      break;
    default:
      break;
  }
}

void ControllerInput::stick(int x, int y) {
  Menu& m = program_.menu;
  // Only the sideways part of the stick sets the row's speed and whether it is held. Frames are
  // woken so the speed takes effect.
  m.stick.held = std::abs(x) > kStickDeadZone;
  m.stick.speed = StickSpeed(x);
  program_.scheduler.wakeFrames();
  // Up or down, beyond the dead zone and more up or down than sideways: the window's text.
  const bool scrolls = std::abs(y) > kStickDeadZone && std::abs(y) > std::abs(x);
  const bool wasScrolling = std::abs(stickY_) > 0;
  // Example: y moves from 0 to 30000 with x at 1000, so one line scrolls at once and the timer
  // starts. A later 28000 adds no extra line, because the timer already runs. y back inside the
  // dead zone stops the timer.
  stickY_ = scrolls ? y : 0;
  if (!scrolls) {
    scroll_.disable();
  } else if (!wasScrolling) {
    scrollLine();  // at once, then a line every kScrollLineMs while it is held
    scroll_.enable();
  }
}

void ControllerInput::scrollLine() {
  const Menu& m = program_.menu;
  // The timer can outlive the conditions that started it, such as the window closing or the
  // launcher opening; then each tick does nothing.
  if (stickY_ == 0 || !m.WindowIn || m.keys.panel || launcher_.showing()) return;
  QWidget* active = QApplication::activeWindow();
  if (active && active != &window_) return;
  // A push down (positive y) scrolls down, as the Down key would.
  window_.act(stickY_ > 0 ? MenuAction::Down : MenuAction::Up);
}

}  // namespace vokt
