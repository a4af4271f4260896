// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_program.h"

namespace vokt::test {

// scheduler, errors and ports are declared before program, so they exist when Program takes them;
// m binds to program->menu afterwards.
TestProgram::TestProgram(const QString& root, const QStringList& overrides)
    : program(std::make_unique<Program>(root, overrides, scheduler, errors, ports)), m(program->menu) {}

void TestProgram::start() {
  program->createMainWindow();
  program->DXTimerActivate();
}

}  // namespace vokt::test
