#include "launch/launcher.h"

#include "stage/stage_state.h"

namespace vokt {

void mapztimerTimer(Menu&) {}

}  // namespace vokt
