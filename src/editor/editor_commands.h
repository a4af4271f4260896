// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program does for editors, without a window: --check and --proof.

#include <QString>
#include <cstdio>

namespace vokt {

// Prints every problem of the disc as "path:line: message" and a summary line to `out`.
// Returns the exit status: 0 when the disc is sound, 1 when anything is wrong.
int runCheck(const QString& disc, std::FILE* out);

// As runCheck, then again each time the disc's files (or its image) change, once the writes
// have settled, with a line that says so first; runs the application's event loop until it
// quits (an interrupt ends the program). Needs an application object.
int watchCheck(const QString& disc, std::FILE* out);

// The check's report of the disc: one line per problem, the summary last.
QStringList checkReport(const QString& disc);

// What the check says about a change, printed to `to`: each line of `after` that `before`
// lacks, each problem or note gone ("fixed: ..."), then the summary.
void printReportChange(const QStringList& before, const QStringList& after, std::FILE* to);

// Writes the proof sheet of the disc to `file` and says so on `out`. Returns 0 when it is
// written (whatever the disc's problems, which the sheet shows), 2 with a line on `err` when
// the file cannot be written.
int runProof(const QString& disc, const QString& file, std::FILE* out, std::FILE* err);

}  // namespace vokt
