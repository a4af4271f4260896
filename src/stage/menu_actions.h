// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a reader asks of the menu by keys or by a game controller, one action each. The keys
// and the controller's buttons are only names for these; what an action does is decided in
// one place: Act() for the stage, the side panel and the feature window, and the windows' own
// act() for what lies beyond the menu's logic (the launcher window, the text panel's scrolling,
// the bottom bar, the dialogs).
//
//   action          key              controller      what it does
//   Left, Right     Left, Right      D-pad           the previous or next thumbnail
//   Up, Down        Up, Down         D-pad           the side panel's items (into the panel
//                                                    from the row); the text panel's lines
//   PreviousStop,   Shift+Tab, Tab   D-pad (in the   the feature window's section tabs, then
//   NextStop                         window),        its movie buttons; in the launcher its
//                                    shoulders       BACK and MORE
//   PageUp,         Page Up,         -               the text panel's pages; the launcher's
//   PageDown        Page Down                        BACK and MORE
//   Open            Return           A               opens what the highlight is on
//   Press           Space            -               presses the focused tab or button
//   Back            Escape           B               closes the launcher, else the feature
//                                                    window and its movie; a dialog
//   PlayPause       -                X               plays or pauses the window's movie
//   Round           F6               -               the stage, the side panel, the bottom bar
//   Settings        -                Start           the settings dialog
//   Credits         -                Back/Select     the credits
//   FullScreen      F11              -               full screen and back

#include <Qt>

namespace vokt {

class Menu;

enum class MenuAction {
  None,
  Left,
  Right,
  Up,
  Down,
  PreviousStop,
  NextStop,
  PageUp,
  PageDown,
  Open,
  Press,
  Back,
  PlayPause,
  Round,
  Settings,
  Credits,
  FullScreen,
};

// The action of a key, None for a key that names none.
MenuAction ActionOfKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Carries out an action on the stage, the side panel and the feature window; false when it
// means nothing to them at this moment (the window that got it may then use it). While the
// launcher window is up only Back reaches the menu, and closes it.
bool Act(Menu& m, MenuAction action);

// The left stick's sideways deflection (-32768..32767) as the speed it gives the row: the
// pointer's speeds (-17..17), a stick pushed all the way the pointer at the stage's edge.
// Within the dead zone the row is not steered at all.
inline constexpr int kStickDeadZone = 8000;
int StickSpeed(int deflection);
// The left stick (x to the right, y down, -32768..32767 each) as an arrow, where a list of
// items is walked by it (the shelf): Left, Right, Up or Down by its larger deflection, None
// while both are within the dead zone.
MenuAction StickArrow(int x, int y);

}  // namespace vokt
