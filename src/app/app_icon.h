// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's icon, drawn by our own code at any size: the window icon at run time and the
// installed icons at build time (tools/make_icon.cpp) come from the same drawing.

#include <QImage>

namespace vokt {

// A size x size picture with a transparent background: a cover disc in its sleeve's orange
// ring, a row of three thumbnails across it and a play mark at its centre.
QImage drawAppIcon(int size);

}  // namespace vokt
