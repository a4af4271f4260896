// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard's way through the menu. Keys never act on their own: they move a highlight and
// then drive the handlers a press of the pointer drives, on what the highlight is over.
//
//   Left, Right        highlight the previous or next thumbnail (the row drifts to bring it
//                      to the middle); Return opens its feature
//   Tab, Shift+Tab     the feature window's shown section tabs, then its movie buttons
//                      (play or pause, stop, fast forward); Space or Return presses one
//   Escape             closes the launcher, else the feature window (and its movie), else gives
//                      the stage back to the pointer
//   Up, Down           from the row (no window in) into the side panel
//   F6                 moves the key focus into the side panel and out again; there Up and
//                      Down walk the headers and entries, Return or Space clicks one
//
// Up, Down, Page Up and Page Down outside the side panel scroll the text panel, which is the
// main window's business; the launcher window takes its own keys.

#include <QRect>
#include <QRgb>
#include <Qt>
#include <vector>

namespace vokt {

class Menu;
class DrawArea;

// Acts on one key, by its action (stage/menu_actions.h); false when the key means nothing to
// the menu at this moment.
bool KeyPress(Menu& m, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The keys' highlight where the picture has no look of its own for it (the side panel's
// headers and entries, the movie buttons): a one-pixel frame of this colour round the part.
inline constexpr QRgb kKeyFocusColour = 0xFF8000;
void DrawKeyFrame(DrawArea& area, const QRect& frame);

// Where Tab stops in the open feature window, in order: the shown section tabs (0..7), then
// the shown movie buttons (their hover codes); none while no window stands open.
std::vector<int> WindowKeyStops(const Menu& m);
bool IsWindowStop(const Menu& m, int stop);

// A press of the pointer on a thumbnail (`feature`) or a window's control (`target`, a hover
// code), -1 for neither: the press, then the click, as the pointer gives them.
void PressAt(Menu& m, int feature, int target);

// A press of the pointer on the stage at (x, y) after keys have moved the highlight: the
// press acts on what is under the pointer, never on the keyboard's highlight, so the stage
// is handed back to the pointer and what lies under it found again.
void PointerPressTakesStageBack(Menu& m, int x, int y);

// The thumbnail whose middle is nearest the middle of the stage, -1 without thumbnails.
int ThumbnailNearestMiddle(const Menu& m);

// The scroll speed that brings the highlighted thumbnail to the middle of the stage: the
// speed a pointer would give, toward the middle rather than away from it.
int SpeedTowardMiddle(const Menu& m, int thumbnail);

}  // namespace vokt
