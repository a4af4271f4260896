#pragma once
// What the program does for editors, without a window: --check and --proof.

#include <QString>
#include <cstdio>

namespace vokt {

struct CommandLine;

// Prints every problem of the disc as "path:line: message" and a summary line to `out`.
// Returns the exit status: 0 when the disc is sound, 1 when anything is wrong.
int runCheck(const QString& disc, std::FILE* out);

// Runs --check or --proof as the command line asks; a GUI application must exist.
int runEditorCommand(const CommandLine& line);

}  // namespace vokt
