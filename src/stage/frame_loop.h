// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stage's frame tick and the pointer handlers that feed it.

#include <vector>

namespace vokt {

class ImageItem;
class Menu;

void DXTimerTimer(Menu& m);                   // one frame
void DXDrawMouseMove(Menu& m, int x, int y);  // the pointer moves over the stage
// What of the window's controls lies under the pointer's stage position, into HoverTarget.
void FindHoverTarget(Menu& m);
void PointerLeftStage(Menu& m);  // over the window background, left bar, bottom bar or side panel
void decelleratorTimer(Menu& m);
void PlaceMovieButtons(Menu& m);

// Everything of the menu that a frame tick changes. The rest of what it reads (the pointer, the
// keys, the settings, the lists) only handlers and timers change. So a tick that leaves this
// as it was and presents nothing is a fixed point: every tick after it does the same nothing
// until a handler or a timer runs.
struct FrameState {
  std::vector<int> values;                 // the sprites' places, the speed, hover and flags
  std::vector<const ImageItem*> pictures;  // the sprites' pictures
  bool operator==(const FrameState&) const = default;
};
FrameState frameStateOf(const Menu& m);

}  // namespace vokt
