// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a press on the stage means, and the requests and one-shot timers that call the feature
// window in and send it out.

namespace vokt {

class Menu;

void DXDrawMouseDown(Menu& m);
void DXDrawClick(Menu& m);
void bouncerTimer(Menu& m);
void bouncer2Timer(Menu& m);
void RequestWindowClose(Menu& m);
void SendScrollerAway(Menu& m);
void BringScrollerBack(Menu& m);
// The window is asked to leave and a movie playing in it stops; the text panel stays as it is.
void CloseWindowAndMovie(Menu& m);
// The window leaves with its movie and its text, and the thumbnails come back.
void DismissWindow(Menu& m);

}  // namespace vokt
