// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game controllers drive the menu with the keyboard's actions (stage/menu_actions.h): each
// button names an action, handed to the window that has the focus (a dialog, the launcher
// window, else the main window) as its key would be; the left stick steers the row as the
// pointer does. The controllers are read only while one of the program's windows is active.
//
//   A          Open (Return)              B       Back (Escape)
//   X          PlayPause                  Y       - (on the shelf the file chooser:
//                                                 app/shelf/shelf_controller.h)
//   Start      Settings                   Back    Credits
//   D-pad      Left, Right, Up, Down; in the feature window Up and Down walk its tabs and
//              movie buttons (Shift+Tab, Tab)
//   shoulders  PreviousStop, NextStop: the window's tabs; in the launcher BACK and MORE
//   left stick the row's speed, as the pointer's place gives it (StickSpeed); while the
//              feature window is in, pushed up or down it scrolls the text a line every
//              kScrollLineMs (as Up and Down)
//
// In a dialog the D-pad moves through its controls (Up and Down as Shift+Tab and Tab, Left
// and Right as the arrows), A presses the focused one (Space) and B closes it.

#include <QPointer>
#include <QWidget>
#include <vector>

#include "base/scheduler.h"
#include "platform/input/gamepads.h"
#include "stage/menu_actions.h"

namespace vokt {

class Program;
class MainWindow;
class LauncherWindow;

// The action of a button with the menu as it stands.
MenuAction ControllerAction(Gamepads::Button button, const Program& program);

// A key as the keyboard gives it, pressed and let go, to `target`.
void sendKeyTo(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

class ControllerInput {
 public:
  // Connects the controllers' presses and stick to the menu's windows.
  ControllerInput(Program& program, Gamepads& pads, MainWindow& window, LauncherWindow& launcher);
  ~ControllerInput();
  ControllerInput(const ControllerInput&) = delete;
  ControllerInput& operator=(const ControllerInput&) = delete;

  // A dialog of the program: while it is active the controller walks its controls. While a
  // window that is none of these is active (the splash, a message box) the buttons do nothing.
  void addDialog(QWidget* dialog) { dialogs_.push_back(dialog); }

  void press(Gamepads::Button button);
  void stick(int x, int y);

  static constexpr int kScrollLineMs = 80;

 private:
  void inDialog(QWidget* dialog, MenuAction action);
  void scrollLine();

  Program& program_;
  Gamepads& pads_;
  MainWindow& window_;
  LauncherWindow& launcher_;
  std::vector<QPointer<QWidget>> dialogs_;
  int stickY_ = 0;
  IntervalTimer scroll_;
};

}  // namespace vokt
