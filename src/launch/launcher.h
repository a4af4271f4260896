#pragma once
// The launcher's opening timer on the main window.

namespace vokt {

class Menu;

void mapztimerTimer(Menu& m);

}  // namespace vokt
