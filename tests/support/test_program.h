// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program started on a disc with recording ports, a recording error sink and a stepped
// clock.

#include <QString>
#include <QStringList>
#include <memory>

#include "base/error_report.h"
#include "base/scheduler.h"
#include "program/program.h"
#include "support/fixture_disc.h"
#include "support/recording_ports.h"

namespace vokt::test {

// The program on a disc, with everything recorded. start() creates the main window (reading
// the disc) and activates the application, as the program does at start-up.
struct TestProgram {
  explicit TestProgram(const QString& root, const QStringList& overrides = {});
  void start();
  // Steps n frames of the stage (interval timers fire at their times in between).
  void frames(int n) { scheduler.stepFrames(n); }
  void ms(int n) { scheduler.advanceMs(n); }

  Scheduler scheduler;
  RecordingErrorSink errors;
  RecordingPorts ports;
  std::unique_ptr<Program> program;
  Menu& m;
};

}  // namespace vokt::test
