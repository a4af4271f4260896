// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game controllers on the shelf, read as the menu reads them (platform/input/gamepads.h)
// on the shelf's own scheduler, each button with the meaning of a key of the shelf:
//
//   D-pad, left stick  move through the discs as the arrows do; held, they repeat as a held
//                      D-pad does in the menu (after Gamepads::kRepeatDelayMs, then every
//                      Gamepads::kRepeatMs)
//   A                  opens the highlighted disc (Return)
//   Y                  opens a disc image with the file chooser (Ctrl+O); in the menu Y is
//                      free, while Start there is the settings
//   B and the rest     nothing: Escape does nothing on the shelf either, and only closing its
//                      window ends the program
//
// The controllers are read only while the shelf's window is active: not while a menu it
// started runs (the menu reads them then), nor while the file chooser or a message box is up.

#include <QObject>

#include "base/scheduler.h"
#include "platform/input/gamepads.h"
#include "stage/menu_actions.h"

namespace vokt {

class ShelfWindow;

class ShelfController : public QObject {
  Q_OBJECT
 public:
  // Reads the controllers for `shelf` on `scheduler`. It is the shelf's child (tests find it
  // there), to be gone before the shelf.
  ShelfController(ShelfWindow& shelf, Scheduler& scheduler);
  ~ShelfController() override;
  ShelfController(const ShelfController&) = delete;
  ShelfController& operator=(const ShelfController&) = delete;

  Gamepads& pads() { return pads_; }

  void press(Gamepads::Button button);
  void stick(int x, int y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Reads while the shelf's window is active, else not.
  void follow();
  // The arrow's key, to the list of discs.
  void move(MenuAction arrow);

  ShelfWindow& shelf_;
  Gamepads pads_;
  // The stick held off centre: its arrow, and when it repeats.
  MenuAction stickArrow_ = MenuAction::None;
  IntervalTimer stickRepeat_;
};

}  // namespace vokt
