// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text panel under the window.

#include <QString>

namespace vokt {

class Menu;
struct TextBlockKeys;

// Puts a text block of the feature record in the working copy and hands it to the panel. A
// block that opens with the "*NONE" marker stands for no text, and the panel is emptied.
// Whether the panel is on screen is not touched here: `texter` shows it once the window
// stands open.
void FillTextPanel(Menu& m, const TextBlockKeys& block);

void ShowSectionText(Menu& m, const QString& request);
void HideTextPanel(Menu& m);
void texterTimer(Menu& m);

}  // namespace vokt
