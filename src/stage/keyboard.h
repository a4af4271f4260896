// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard's way through the menu. Keys never act on their own: they move a highlight and
// then drive the handlers a press of the pointer drives, on what the highlight is over.
//
//   Left, Right        highlight the previous or next thumbnail (the row drifts to bring it
//                      to the middle); Return opens its feature
//   Tab, Shift+Tab     the feature window's shown section tabs; Space or Return opens one
//   Escape             closes the launcher, else the feature window, else gives the stage
//                      back to the pointer
//   F6                 moves the key focus into the side panel and out again; there Up and
//                      Down walk the headers and entries, Return or Space clicks one
//
// Up, Down, Page Up and Page Down outside the side panel scroll the text panel, which is the
// main window's business; the launcher window takes its own keys.

#include <Qt>

namespace vokt {

class Menu;

// Acts on one key; false when the key means nothing to the menu at this moment.
bool KeyPress(Menu& m, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The thumbnail whose middle is nearest the middle of the stage, -1 without thumbnails.
int ThumbnailNearestMiddle(const Menu& m);

// The scroll speed that brings the highlighted thumbnail to the middle of the stage: the
// speed a pointer would give, toward the middle rather than away from it.
int SpeedTowardMiddle(const Menu& m, int thumbnail);

}  // namespace vokt
