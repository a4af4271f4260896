// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_hand_over.h"

#include <QGuiApplication>

#include "app/main_window.h"
#include "app/splash_window.h"
#include "platform/live_clock.h"
#include "platform/screen/wayland_display.h"
#include "program/program.h"

namespace vokt {

WindowHandOver::WindowHandOver(Program& program, SplashWindow& splash, MainWindow& window, LiveClock& clock)
    : program_(program),
      splash_(splash),
      window_(window),
      clock_(clock),
      placedBySystem_(onWayland()),
      alwaysActive_(onWayland() && !waylandHasKeyboard()) {
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) { activate(state == Qt::ApplicationActive); });
}

bool WindowHandOver::menuActive() const {
  return alwaysActive_ || QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void WindowHandOver::activate(bool active) {
  // Without a keyboard nothing deactivates the menu: what the compositor says of its windows
  // then is no reader's doing.
  if (alwaysActive_ && !active) return;
  if (active)
    program_.menu.guarded([this] { program_.DXTimerActivate(); });
  else
    program_.menu.guarded([this] { program_.DXTimerDeactivate(); });
  if (afterActivation) afterActivation();
  clock_.pump();
}

void WindowHandOver::start(bool fullScreen) {
  window_.sync();
  if (!placedBySystem_) window_.show();
  if (fullScreen) window_.setFullScreenAtHandOver();
  splash_.raise();
  splash_.activateWindow();
  if (menuActive()) program_.DXTimerActivate();
  if (afterActivation) afterActivation();
  clock_.pump();
}

void WindowHandOver::afterAdvance() {
  if (program_.splashVisible || !splash_.isVisible()) return;
  // The main window takes the splash's place, in front and active, so the stage goes on
  // animating where no window manager would hand the focus on. Shown before the splash leaves,
  // so a compositor hands the keyboard straight on to it.
  if (!window_.isVisible()) window_.show();
  splash_.release();
  window_.raise();
  window_.activateWindow();
  if (afterActivation) afterActivation();
}

}  // namespace vokt
