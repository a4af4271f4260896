#include "stage/frame_loop.h"

#include "stage/stage_state.h"

namespace vokt {

void DXTimerTimer(Menu&) {}
void DXDrawMouseMove(Menu&, int, int) {}
void PointerLeftStage(Menu&) {}
void decelleratorTimer(Menu&) {}
void PlaceMovieButtons(Menu&) {}

}  // namespace vokt
