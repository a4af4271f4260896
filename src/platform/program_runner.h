// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting a program of the disc's through its runner: argv as given, never through a shell,
// in the program's own folder (demos load their data from beside them), not waited for.

#include <QString>
#include <QStringList>

namespace vokt {

struct RunnerStart {
  enum class Outcome { Started, NotInstalled, Failed };
  Outcome outcome = Outcome::Failed;
  QString reason;  // Failed: why the system would not start it
};

// Starts argv[0] (found on PATH unless it is a path) with the rest of argv as its arguments, in
// `folder`, detached: the runner outlives the menu and nothing waits for it.
RunnerStart startRunner(const QStringList& argv, const QString& folder);

}  // namespace vokt
