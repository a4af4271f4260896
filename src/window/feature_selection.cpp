// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/feature_selection.h"

#include "control/feature_file.h"
#include "stage/menu_ports.h"
#include "stage/stage_state.h"
#include "window/feature_record.h"
#include "window/movie_playback.h"
#include "window/section_text.h"

namespace vokt {

namespace {

// Hover codes of the window's own pictures.
constexpr int kHoverNothing = -1;
constexpr int kHoverFeaturePicture = 104;

// The window has come to rest.
bool arrived(const Menu& m) { return m.WindowSprite.X >= kWindowRestX; }
// The window has wholly left the stage's left edge, so the next one may come in.
bool offStage(const Menu& m) { return m.WindowSprite.X < -m.WindowSprite.width(); }

void pendSection(Menu& m, int k) {
  m.PendingSectionTab = k;
  m.tabber.enable();
}

// A press on a drifting thumbnail: its banner shows at once, and if the feature has a record
// the thumbnails fall away and its window is called in.
void ChooseThumbnail(Menu& m, int n) {
  m.BannerSprite.Image = &m.BannerList.item(n);
  m.InitTextMode = true;
  std::optional<QStringList> record = readFeatureFile(m.disc, n);
  if (!record) return;
  m.fbox = std::move(*record);
  m.FboxFeature = n;
  SendScrollerAway(m);
  RequestWindowClose(m);
  ReadFeatureRecord(m);
}

}  // namespace

void DXDrawMouseDown(Menu& m) {
  // The press acts on what the latest frame found under the pointer, not on where it landed.
  if (m.HoverFeature != -1) ChooseThumbnail(m, m.HoverFeature);

  const int target = m.HoverTarget;
  if (target >= 0 && target <= 7) {
    OpenSection(m, target, SectionOrigin::ByClick);
  } else if (target == kHoverFeaturePicture || target == kHoverNothing) {
    // Only a window that stands open is sent away. One still sliding in cannot be sent out
    // (it has not arrived) and would stop short when the row comes back, waiting on the
    // stage for ever; so a press on its picture, like one on empty stage, leaves it coming.
    if (arrived(m)) DismissWindow(m);
  } else if (target >= kHoverPlay && target <= kHoverFastForward) {
    MovieButtonPress(m, target);
  }
  // The stop picture (105) does nothing.

  if (m.ports.launcherVisible()) m.ports.closeLauncher();
}

void DXDrawClick(Menu& m) {
  if (!m.ports.launcherVisible()) return;
  // The launcher has been in front since this window came in: a close request must not call
  // the same window in again.
  m.StageClickFlag = true;
  m.HoverTarget = -1;
  m.mapztimer.disable();
  m.bouncer2.disable();
  m.ports.closeLauncher();
}

void CloseWindowAndMovie(Menu& m) {
  StopAndCloseMovie(m);
  m.videopanel.visible = false;
  RequestWindowClose(m);
  m.MovieOpen = false;
  m.WindowTextShown = false;
}

void DismissWindow(Menu& m) {
  CloseWindowAndMovie(m);
  HideTextPanel(m);
  m.textbox.clear();
  m.textbox2.lines.clear();
  BringScrollerBack(m);
}

void RequestWindowClose(Menu& m) {
  const bool isArrived = arrived(m);
  if (isArrived) {
    m.WindowClosing = true;
    m.WindowIn = false;
  }
  // A window that has not arrived keeps coming in; `bouncer2` calls it in again (with the
  // record now loaded) once it has next left the stage.
  if (!m.StageClickFlag && (m.ports.launcherVisible() || !isArrived)) m.bouncer2.enable();
}

void bouncer2Timer(Menu& m) {
  if (!offStage(m)) return;
  m.bouncer2.disable();
  SendScrollerAway(m);
  m.WindowIn = true;
  m.WindowClosing = false;
  ReadFeatureRecord(m);
}

void bouncerTimer(Menu& m) {
  if (!offStage(m)) return;
  m.bouncer.disable();
  SendScrollerAway(m);
  m.BannerSprite.Image = &m.BannerList.item(m.SelectedFeature);
  m.WindowIn = true;
  m.WindowClosing = false;
  ReadFeatureRecord(m);

  // The side panel's category decides what the window opens on. The strategy entry leaves
  // the introduction mode as it was, so right after start-up or a thumbnail choice the
  // arriving window's introduction replaces the strategy text.
  const QChar kind = m.FeatureKindCode.isEmpty() ? QChar() : m.FeatureKindCode.front();
  if (kind == u'D') {
    m.InitTextMode = false;
    ShowSectionText(m, QStringLiteral("demos"));
    pendSection(m, 0);
  } else if (kind == u'U') {
    m.InitTextMode = false;
    if (m.PatchesPath != kNone) {
      ShowSectionText(m, QStringLiteral("patches"));
      pendSection(m, 1);
    } else if (m.ToolsPath != kNone) {
      ShowSectionText(m, QStringLiteral("tools"));
      pendSection(m, 2);
    }
  } else if (kind == u'P') {
    m.InitTextMode = false;
    ShowSectionText(m, QStringLiteral("init"));
  } else if (kind == u'S') {
    ShowSectionText(m, QStringLiteral("strategy"));
    pendSection(m, 5);
  } else if (kind == u'X') {
    m.InitTextMode = false;
    ShowSectionText(m, m.AVMoviePath != kNone ? QStringLiteral("av") : QStringLiteral("maps"));
  }
}

void SendScrollerAway(Menu& m) {
  m.StageClickFlag = false;
  m.ScrollerAway = true;
}

void BringScrollerBack(Menu& m) { m.ScrollerAway = false; }

}  // namespace vokt
