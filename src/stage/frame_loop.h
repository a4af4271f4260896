#pragma once
// The stage's frame tick and the pointer handlers that feed it.

namespace vokt {

class Menu;

void DXTimerTimer(Menu& m);                     // one frame
void DXDrawMouseMove(Menu& m, int x, int y);    // the pointer moves over the stage
void PointerLeftStage(Menu& m);                 // over the window background, left bar, bottom bar or side panel
void decelleratorTimer(Menu& m);
void PlaceMovieButtons(Menu& m);

}  // namespace vokt
