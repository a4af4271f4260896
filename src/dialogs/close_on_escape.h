// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Escape closes a dialog window as its close box does, whichever of its controls has the focus.

class QWidget;

namespace vokt {

void closeOnEscape(QWidget* window);

}  // namespace vokt
