// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The splash's hand-over to the main window, and the menu's activation as the window system
// gives and takes the keyboard.
//
// Where windows can be placed, the main window is shown from the start, off the screen where
// the menu keeps it until the hand-over moves it to the splash's place. Under a Wayland
// compositor, which places every window itself, it is shown only at the hand-over, where the
// compositor puts it. Where the display has no keyboard no window is ever active, so the menu
// runs as the active window does from the start.

#include <QObject>
#include <functional>

namespace vokt {

class LiveClock;
class MainWindow;
class Program;
class SplashWindow;

class WindowHandOver : public QObject {
 public:
  WindowHandOver(Program& program, SplashWindow& splash, MainWindow& window, LiveClock& clock);

  // Shows the windows as the start-up leaves them, the splash in front, and starts the menu if
  // it is active. `fullScreen`: the main window is full screen from the hand-over on.
  void start(bool fullScreen);
  // After every advance of the clock: once the program has let the splash go, the main window
  // takes its place, in front and active.
  void afterAdvance();
  // Whether the window system places the main window itself at the hand-over.
  bool placedBySystem() const { return placedBySystem_; }
  // Whether the menu runs as active whatever the window system says (no keyboard anywhere).
  bool alwaysActive() const { return alwaysActive_; }
  // Whether the menu runs as the active window now.
  bool menuActive() const;
  // Called whenever the menu's activation may have changed, and at the hand-over.
  std::function<void()> afterActivation;

 private:
  void activate(bool active);

  Program& program_;
  SplashWindow& splash_;
  MainWindow& window_;
  LiveClock& clock_;
  bool placedBySystem_ = false;
  bool alwaysActive_ = false;
};

}  // namespace vokt
