#include "window/feature_selection.h"

#include "stage/stage_state.h"

namespace vokt {

void DXDrawMouseDown(Menu&) {}
void DXDrawClick(Menu&) {}
void bouncerTimer(Menu&) {}
void bouncer2Timer(Menu&) {}
void RequestWindowClose(Menu&) {}
void SendScrollerAway(Menu&) {}
void BringScrollerBack(Menu&) {}
void DismissWindow(Menu&) {}

}  // namespace vokt
