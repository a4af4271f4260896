// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The runners that start the disc's programs on this system: Wine for Windows programs, DOSBox
// for DOS programs. Each is a command template the reader may change in the program's own
// settings file, never written by the program:
//
//   $XDG_CONFIG_HOME/vokt/vokt.conf (~/.config/vokt/vokt.conf by default)
//   [runners]
//   windows = wine {file}
//   dos = dosbox {file} -c "mount d \"{disc}\" -t cdrom" -exit
//
// A template is split into arguments as a shell would split it (quotes group, nothing is
// expanded), then {file} and {disc} are replaced inside each argument, so a file's name is
// never more than part of one argument, whatever characters it holds.

#include <QString>
#include <QStringList>

#include "launch/program_kind.h"

namespace vokt {

struct RunnerTemplates {
  QStringList windows = {QStringLiteral("wine"), QStringLiteral("{file}")};
  QStringList dos = {QStringLiteral("dosbox"), QStringLiteral("{file}"), QStringLiteral("-c"),
                     QStringLiteral("mount d \"{disc}\" -t cdrom"), QStringLiteral("-exit")};
};

// The program's own settings file: $XDG_CONFIG_HOME/vokt/vokt.conf.
QString programSettingsFile();

// The templates of `settingsFile`; a runner it does not name, or names with an empty command,
// keeps its default.
RunnerTemplates readRunnerTemplates(const QString& settingsFile);

// The template that starts a kind of program; empty for a Document.
QStringList runnerTemplate(const RunnerTemplates& templates, ProgramKind kind);

// The template with {file} and {disc} replaced.
QStringList runnerArguments(const QStringList& templ, const QString& file, const QString& discRoot);

// What a reader is told when a kind's runner is not installed: what the file is, and what to
// install. `runner` is the template's program; the Debian packages are named for the default
// runners.
QString missingRunnerMessage(const QString& fileName, ProgramKind kind, const QString& runner);

}  // namespace vokt
