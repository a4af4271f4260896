// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session's runtime folder. A desktop session sets XDG_RUNTIME_DIR; run as root or from a
// plain terminal it is missing, and Qt says so on every start. Where it is missing the program
// provides one as the session would: a folder of its own user, readable by nobody else.

#include <QString>

namespace vokt {

// Sets XDG_RUNTIME_DIR to a private folder when it is unset or empty: <temp>/runtime-<uid>,
// made with mode 0700, or used as it is when it exists as a folder (not a link) of this user
// with that mode; otherwise a fresh private folder under <temp>. Returns the folder set, or an
// empty string when the variable was already there (or no folder could be made).
QString provideRuntimeFolder();

}  // namespace vokt
