// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The category side panel: headers, open categories with their titles, the row map that
// tells what a click hit.

#include <QString>
#include <QStringList>

namespace vokt {

class Menu;

void RedrawSidePanel(Menu& m);

// How many pixels of a title the panel's right edge cuts off; 0 when the whole title shows.
int panelTitleOverflow(const QString& title);

void ResetPanelRows(Menu& m);
void DrawCategoryEntries(Menu& m, int k, int x, int y);
void MarkPanelRows(Menu& m, int top, int bottom, const QString& name);
void ChoosePanelRow(Menu& m, const QString& name);
void DXDraw1MouseDown(Menu& m, int y);
void DXDraw1Click(Menu& m);

// The row names a click can hit, top to bottom, each once: the headers and the entries of the
// open categories, as the row map holds them.
QStringList PanelItems(const Menu& m);
// What a row name shows: a header's name, an entry's title.
QString PanelItemCaption(const QString& name);

}  // namespace vokt
