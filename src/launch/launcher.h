// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The launcher window's logic, free of the window system: the opening timer on the main
// window, where the window goes, which buttons a page shows, and what its buttons start.

#include <QPoint>
#include <QSize>
#include <QString>
#include <array>
#include <optional>

namespace vokt {

class Menu;
struct LauncherLists;

// The window shows three entry buttons at a time; "MORE" and "BACK" page through the rest.
constexpr int kLauncherButtons = 3;
constexpr int kLauncherButtonLeft = 8;
constexpr int kLauncherButtonWidth = 295;
constexpr int kLauncherButtonHeight = 57;
// The launcher's background, drawn over the window's colour.
inline const QString kLauncherBackground = QStringLiteral("Engine\\Images\\shellbg.bmp");

// Every 100 ms while enabled: once the feature window has arrived (its X is kWindowRestX or
// more) the timer disables itself, stops the stage and has the launcher shown. If the launcher
// could not be shown the stage runs on.
void mapztimerTimer(Menu& m);

// Where the launcher goes, in the main window's client coordinates: exactly where the frame
// loop draws the feature picture, 8 right of and 7 below its sprite. Its size is the picture's.
QPoint launcherClientPoint(const Menu& m);
QSize launcherSize(const Menu& m);

// Top-left of entry button k (1-based) within the window; the 57-pixel buttons overlap by one.
QPoint launcherButtonPos(int k);

struct LauncherSlot {
  bool visible = false;
  QString caption;
  // False for a name without a target (a list of an odd number of items).
  bool enabled = false;
  int entry = -1;  // index into the launcher's lists
};

struct LauncherPage {
  std::array<LauncherSlot, kLauncherButtons> buttons{};
  bool more = false;  // further entries follow
  bool back = false;  // entries come before
};

// Pages hold three entries each; there is always at least one page (perhaps empty).
int launcherPageCount(const LauncherLists& lists);
// The buttons of page `page`, clamped to the pages there are.
LauncherPage launcherPage(const LauncherLists& lists, int page);

// The target of an entry; none for a name without one.
std::optional<QString> launcherTarget(const LauncherLists& lists, int entry);
// Opens an entry's target; an entry without one starts nothing. The window stays as it is.
void launchEntry(Menu& m, int entry);

// The window's own events, as far as the menu sees them.
// Shown: the stage forgets what the pointer was over.
void launcherShown(Menu& m);
// Activated: a close request from now on does not call the next window in by itself.
void launcherActivated(Menu& m);
// Closed: the stage moves again.
void launcherClosed(Menu& m);

}  // namespace vokt
