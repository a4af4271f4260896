#include "window/section_text.h"

#include "stage/stage_state.h"

namespace vokt {

void ShowSectionText(Menu&, const QString&) {}
void HideTextPanel(Menu&) {}
void texterTimer(Menu&) {}

}  // namespace vokt
