// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program started on no disc: the shelf, until the reader closes it. A disc chosen runs the
// menu on it in this process (remembered among the recent discs); when the menu's window
// closes, the shelf comes back, listed afresh.

#include <functional>

#include "app/command_line.h"

namespace vokt {

class ShelfWindow;

// The shelf of `line.shelfOf`, or of every disc at hand (with `line.disc`, the current folder,
// where it holds discs); the menus keep `line`'s options. `shown`, where given, is called
// each time the shelf is up with its discs listed (tests drive it from there).
int runShelf(const CommandLine& line, std::function<void(ShelfWindow&)> shown = {});

}  // namespace vokt
