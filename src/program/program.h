// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's first seconds and its end: the splash, the main window's creation handler that
// loads everything, the frame timer's activation and deactivation, closing. Window-system free,
// so tests drive it on a stepped clock; the widgets in main_window/splash_window mirror it.

#include <QPoint>
#include <QString>
#include <QStringList>

#include "base/disc/disc_path.h"
#include "base/scheduler.h"
#include "stage/stage_state.h"

namespace vokt {

class ErrorSink;
class MenuPorts;

class Program {
 public:
  // Client sizes of the splash and the main window.
  static constexpr int kClientWidth = 639;
  static constexpr int kClientHeight = 482;

  Program(const QString& discRoot, const QStringList& settingsOverrides, Scheduler& scheduler,
          ErrorSink& errors, MenuPorts& ports);

  Scheduler& scheduler;
  DiscPaths disc;
  Menu menu;
  QStringList settingsOverrides;

  // The splash: visible from the start, on top, centred; `term` hands over after 5000 ms.
  bool splashVisible = true;
  QPoint splashPos;  // top-left of the client area on the screen
  IntervalTimer term;
  // The main window's client top-left on the screen; it starts off-screen at Left -800.
  QPoint mainPos;
  bool ended = false;
  // False when the creation handler was cut short by an error.
  bool created = false;
  // A frame that changed nothing lets the frames rest until the next event or timer (see
  // Scheduler::restFrames); whoever feeds the clock must then wake them after every event.
  bool framesMayRest = false;

  // Creates the main window: its drawing areas initialise (enabling the frame timer), then the
  // creation handler runs. Errors are reported and the rest of the handler is skipped.
  void createMainWindow();
  void FormCreate();
  void DXDrawInitialize();
  void DXDrawFinalize();
  void DXTimerActivate();
  void DXTimerDeactivate();
  // The splash's end: `term` firing and a click on its picture do the same.
  void termTimer();
  void Image1Click();
  void MainFormClose();
  // The disc read again after an editor changed it (see the --watch option): the settings,
  // the catalogue and every picture of the stage, which goes on where it was. A window that
  // stands open shows its feature read afresh, on its introduction, and leaves when the
  // feature is gone; a movie playing in it stops. An error is reported as at start-up and the
  // stage runs on what was read. Returns false then.
  bool reloadDisc();
  void SplashFormClose();

 private:
  void wireTimers();
  // Every thumbnail's home height is where it stands now.
  void homeThumbnails();
};

}  // namespace vokt
