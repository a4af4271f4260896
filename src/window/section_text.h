#pragma once
// The text panel under the window.

#include <QString>

namespace vokt {

class Menu;

void ShowSectionText(Menu& m, const QString& request);
void HideTextPanel(Menu& m);
void texterTimer(Menu& m);

}  // namespace vokt
