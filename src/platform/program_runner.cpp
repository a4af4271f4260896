// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_runner.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vokt {

RunnerStart startRunner(const QStringList& argv, const QString& folder) {
  if (argv.isEmpty() || argv.first().isEmpty()) return {RunnerStart::Outcome::NotInstalled, {}};
  const QString& name = argv.first();
  // A name holding a slash is taken as a path and must be executable itself; a bare name is looked
  // up on PATH.
  const QString program = name.contains(QLatin1Char('/'))
                              ? (QFileInfo(name).isExecutable() ? name : QString())
                              : QStandardPaths::findExecutable(name);
  if (program.isEmpty()) return {RunnerStart::Outcome::NotInstalled, {}};
  QProcess process;
  process.setProgram(program);
  process.setArguments(argv.mid(1));
  process.setWorkingDirectory(folder);
  // The program reads nothing from the caller's standard input.
  process.setStandardInputFile(QProcess::nullDevice());
  // Detached, so nothing waits for the program; on failure, the process's error text becomes the
  // reason.
  if (!process.startDetached()) return {RunnerStart::Outcome::Failed, process.errorString()};
  return {RunnerStart::Outcome::Started, {}};
}

}  // namespace vokt
