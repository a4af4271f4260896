// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Movies in the open feature window: opening one into the black panel over the feature
// picture, closing it, the four buttons of the control bar and a click on the movie itself.
// The player is reached through the menu's ports.

#include <QString>
#include <vector>

namespace vokt {

class Menu;
struct SpriteRec;

// The folder of the features' movies, as the control files name it.
inline const QString kMovieFolder = QStringLiteral("Database\\Video\\");

// Hover codes of the control bar's buttons.
constexpr int kHoverPlay = 100;
constexpr int kHoverPause = 101;
constexpr int kHoverRewind = 102;
constexpr int kHoverFastForward = 103;

// The control bar's buttons the window shows now (a sprite on the stage), in the bar's order
// (play, pause, stop, forward); none without a movie in the window.
std::vector<int> ShownMovieButtons(const Menu& m);
// What a button does, as a screen reader says it: "Play", "Pause", "Stop", "Fast forward".
QString MovieButtonName(int code);
// The sprite of a movie button by its hover code (kHoverPlay to kHoverFastForward).
const SpriteRec& MovieButtonSprite(const Menu& m, int code);

// Opens kMovieFolder + name and plays it in the panel; the music stops meanwhile. A name
// of "*NONE" or a missing file opens nothing. A file that cannot be played is reported
// (naming it and the reason), and the rest is skipped.
void OpenMovie(Menu& m, const QString& name);
// Stops and closes the open movie and parks the panel; nothing when no movie is open.
void CloseMovie(Menu& m);
// The player is stopped and closed if it holds a file of an open movie (the window, or the
// program, is closing).
void StopAndCloseMovie(Menu& m);
// A press on one of the control bar's buttons, by hover code (100 to 103).
void MovieButtonPress(Menu& m, int code);
// A click on the playing movie closes it and sends the window out.
void videopanelClick(Menu& m);

}  // namespace vokt
