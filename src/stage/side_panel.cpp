#include "stage/side_panel.h"

#include "stage/stage_state.h"

namespace vokt {

void RedrawSidePanel(Menu&) {}
void ResetPanelRows(Menu&) {}
void DrawCategoryEntries(Menu&, int, int, int) {}
void MarkPanelRows(Menu&, int, int, const QString&) {}
void ChoosePanelRow(Menu&, const QString&) {}
void DXDraw1MouseDown(Menu&, int) {}
void DXDraw1Click(Menu&) {}

}  // namespace vokt
