// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/launcher.h"

#include <algorithm>

#include "launch/launch_target.h"
#include "stage/menu_ports.h"
#include "stage/stage_state.h"

namespace vokt {

// Runs the launcher window's logic apart from the window system. The timer stops the stage once
// the feature window arrives and asks for the launcher, whose place and size follow the feature
// picture sprite. Pages pair the captions of ListBox1 with the targets at the same index of
// ListBox2. The window's events reset pointer state or restart the stage.
void mapztimerTimer(Menu& m) {
  // Until the window has arrived, keep waiting.
  if (m.WindowSprite.X < kWindowRestX) return;
  m.mapztimer.disable();
  m.setDXTimerEnabled(false);
  // The stage is stopped before opening, so a throw must restart it or the menu would stay frozen.
  try {
    m.ports.openLauncher();
  } catch (...) {
    m.setDXTimerEnabled(true);
    throw;
  }
  // A stopped stage with nothing over it would look like a hang.
  if (!m.ports.launcherVisible()) m.setDXTimerEnabled(true);
}

QPoint launcherClientPoint(const Menu& m) {
  return {kStageLeft + m.FeatureImageSprite.X + 8, kStageTop + m.FeatureImageSprite.Y + 7};
}

QSize launcherSize(const Menu& m) { return {m.FeatureImageSprite.width(), m.FeatureImageSprite.height()}; }

// k=1 gives y 32 and k=2 gives y 88, so the 57-pixel buttons overlap by one.
QPoint launcherButtonPos(int k) { return {kLauncherButtonLeft, 32 + 56 * (k - 1)}; }

int launcherPageCount(const LauncherLists& lists) {
  const int n = int(lists.ListBox1.size());
  // Rounds up, so 7 entries make 3 pages, while 0 entries still make 1.
  return std::max(1, (n + kLauncherButtons - 1) / kLauncherButtons);
}

LauncherPage launcherPage(const LauncherLists& lists, int page) {
  const int n = int(lists.ListBox1.size());
  const int pages = launcherPageCount(lists);
  page = std::clamp(page, 0, pages - 1);
  LauncherPage result;
  for (int k = 0; k < kLauncherButtons; ++k) {
    const int entry = page * kLauncherButtons + k;
    if (entry >= n) break;
    LauncherSlot& slot = result.buttons[std::size_t(k)];
    slot.visible = true;
    slot.caption = lists.ListBox1.at(entry);
    // With 5 captions and 4 targets, entry 4 shows but stays disabled.
    slot.enabled = launcherTarget(lists, entry).has_value();
    slot.entry = entry;
  }
  result.more = page < pages - 1;
  result.back = page > 0;
  return result;
}

std::optional<QString> launcherTarget(const LauncherLists& lists, int entry) {
  if (entry < 0 || entry >= lists.ListBox2.size()) return std::nullopt;
  return lists.ListBox2.at(entry);
}

void launchEntry(Menu& m, int entry) {
  if (const auto target = launcherTarget(m.maps, entry)) LaunchTarget(m, *target);
}

void launcherShown(Menu& m) {
  m.HoverTarget = -1;
  m.HoverFeature = -1;
}

void launcherActivated(Menu& m) { m.StageClickFlag = true; }

void launcherClosed(Menu& m) { m.setDXTimerEnabled(true); }

}  // namespace vokt
