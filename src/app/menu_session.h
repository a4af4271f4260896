// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menu on one disc, from its splash until its window closes. Everything the menu runs on
// (the scheduler, the ports with the music and the movie player, the clock, the windows and
// dialogs, the watcher) is made here and gone on return, so the shelf can start a menu on
// another disc in the same process, afresh.

#include "app/command_line.h"

namespace vokt {

// Runs the menu on `line.disc` (its volume open) in the application that exists; returns when
// the menu ends, with the event loop's code.
int runMenuSession(const CommandLine& line);

}  // namespace vokt
