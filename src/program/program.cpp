// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/program.h"

#include <optional>
#include <vector>

#include "base/error_report.h"
#include "control/feature_file.h"
#include "control/settings.h"
#include "launch/launcher.h"
#include "media/music.h"
#include "stage/asset_loading.h"
#include "stage/frame_loop.h"
#include "stage/menu_ports.h"
#include "stage/side_panel.h"
#include "window/feature_record.h"
#include "window/feature_selection.h"
#include "window/movie_playback.h"
#include "window/section_text.h"

namespace vokt {

Program::Program(const QString& discRoot, const QStringList& overrides, Scheduler& scheduler_,
                 ErrorSink& errors, MenuPorts& ports)
    : scheduler(scheduler_),
      disc(discRoot),
      menu(scheduler_, disc, errors, ports),
      settingsOverrides(overrides),
      term(scheduler_, 5000) {
  scheduler.setGuard([this](const std::function<void()>& handler) { menu.guarded(handler); });
  wireTimers();
}

void Program::wireTimers() {
  Menu& m = menu;
  scheduler.setFrameHandler([this, &m] {
    if (!framesMayRest) {
      DXTimerTimer(m);
      return;
    }
    const FrameState before = frameStateOf(m);
    DXTimerTimer(m);
    if (m.DXDraw.presentedRegion().isEmpty() && frameStateOf(m) == before) scheduler.restFrames();
  });
  m.decellerator.setHandler([&m] { decelleratorTimer(m); });
  m.bouncer.setHandler([&m] { bouncerTimer(m); });
  m.bouncer2.setHandler([&m] { bouncer2Timer(m); });
  m.tabber.setHandler([&m] { tabberTimer(m); });
  m.texter.setHandler([&m] { texterTimer(m); });
  m.mapztimer.setHandler([&m] { mapztimerTimer(m); });
  m.musicstarter.setHandler([&m] { musicstarterTimer(m); });
  m.soundey.setHandler([&m] { soundeyTimer(m); });
  term.setHandler([this] { termTimer(); });
}

void Program::createMainWindow() {
  DXDrawInitialize();
  created = menu.guarded([this] { FormCreate(); });
  if (!created) {
    // The stage still runs on what was loaded: thumbnails that never got a place stay where
    // they are, and nothing that was not loaded is drawn.
    homeThumbnails();
  }
}

void Program::DXDrawInitialize() {
  menu.DXDraw.setCanDraw(true);
  menu.DXDraw1.setCanDraw(true);
  menu.setDXTimerEnabled(true);
}

void Program::DXDrawFinalize() {
  menu.setDXTimerEnabled(false);
  menu.DXDraw.setCanDraw(false);
}

void Program::FormCreate() {
  Menu& m = menu;
  mainPos.setX(-800);
  m.MusicTrack = kFirstTrack;
  m.MusicPosition = 0;
  m.MusicStarted = false;
  m.vahe.clear();
  for (QStringList& list : m.l) list.clear();
  m.MusicOff = false;
  m.WindowTextShown = false;
  m.InitTextMode = true;
  m.MovieOpen = false;
  m.WindowIn = false;
  m.ScrollerAway = false;
  m.StageClickFlag = false;
  m.PanelOpenMask = QStringLiteral("00000");

  LoadControlFiles(m, settingsOverrides);
  // Every feature file that cannot be read is named in one message, not one box each.
  GatheredErrors unreadable;
  m.l = scanFeatureCatalogue(disc, m.FeatureCount, unreadable);
  unreadable.reportTo(m.errors);
  ResetPanelRows(m);
  m.PanelDirty = true;
  LoadStageAssets(m);
  if (m.ReducedMotion) PlaceThumbnailsToFit(m);
  // Palette tables only matter on 256-colour displays; ours are true colour.
  homeThumbnails();
}

void Program::homeThumbnails() {
  menu.spritevert.clear();
  for (int i = 0; i < menu.FeatureCount; ++i)
    menu.spritevert.append(QString::number(menu.FeatureSprites[std::size_t(i)].Y));
}

void Program::DXTimerActivate() {
  scheduler.setActive(true);
  if (splashVisible) term.enable();
  if (!menu.musicstarter.enabled()) menu.musicstarter.enable();
}

void Program::DXTimerDeactivate() {
  scheduler.setActive(false);
  // Back for less than the delay: the music waits for the next return.
  menu.musicstarter.disable();
  if (!menu.MovieOpen) {
    StopMusic(menu);
  } else {
    menu.ports.stopMovie();
    menu.MovieOpen = false;
  }
}

void Program::termTimer() {
  mainPos = splashPos;
  splashVisible = false;
  term.disable();
}

void Program::Image1Click() { termTimer(); }

bool Program::reloadDisc() {
  Menu& m = menu;
  // Every sprite keeps its place: the pictures and numbers are new, the motion goes on.
  const auto single = singleSprites(m);
  std::vector<SpriteRec*> sprites(single.begin(), single.end());
  const auto keep = [&sprites](auto& list) {
    for (SpriteRec& sprite : list) sprites.push_back(&sprite);
  };
  keep(m.HeaderSprites);
  keep(m.BgSprites);
  keep(m.TabSprites);
  keep(m.TabCaptionSprites);
  const std::size_t firstThumbnail = sprites.size();
  keep(m.FeatureSprites);
  std::vector<QPoint> places;
  for (const SpriteRec* s : sprites) places.emplace_back(s->X, s->Y);
  const int features = m.FeatureCount;
  const bool windowShown = m.WindowIn || m.WindowSprite.X > -m.WindowSprite.width();
  const int open = m.FboxFeature;

  if (m.MovieOpen) {
    StopAndCloseMovie(m);
    m.videopanel.visible = false;
    m.MovieOpen = false;
  }
  disc = DiscPaths(disc.root());  // an image is opened again, a folder listed again
  const bool loaded = m.guarded([&] {
    LoadControlFiles(m, settingsOverrides);
    m.l = scanFeatureCatalogue(disc, m.FeatureCount, m.errors);
    ResetPanelRows(m);
    LoadStageAssets(m);
    if (m.ReducedMotion) PlaceThumbnailsToFit(m);
  });
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    // A thumbnail the disc did not have before keeps the place the loading gave it.
    if (i >= firstThumbnail && int(i - firstThumbnail) >= std::min(features, m.FeatureCount)) continue;
    sprites[i]->X = places[i].x();
    sprites[i]->Y = places[i].y();
  }
  homeThumbnails();
  m.PanelDirty = true;
  RedrawSidePanel(m);

  if (open >= 0) {
    std::optional<QStringList> record;
    m.guarded([&] { record = open < m.FeatureCount ? readFeatureFile(disc, open) : std::nullopt; });
    if (record) {
      m.fbox = std::move(*record);
      m.BannerSprite.Image = &m.BannerList.item(open);
      m.InitTextMode = true;
      m.guarded([&] {
        ReadFeatureRecord(m);
        if (windowShown) ShowSectionText(m, QStringLiteral("init"));
      });
    } else {
      m.fbox.clear();
      m.FboxFeature = -1;
      if (m.ports.launcherVisible()) m.ports.closeLauncher();
      // Sent out for good: nothing is called in after it.
      m.StageClickFlag = true;
      m.bouncer.disable();
      m.bouncer2.disable();
      if (windowShown) DismissWindow(m);
    }
  }
  scheduler.wakeFrames();
  return loaded;
}

void Program::MainFormClose() {
  DXDrawFinalize();
  StopAndCloseMovie(menu);
  ended = true;
}

void Program::SplashFormClose() {
  StopAndCloseMovie(menu);
  ended = true;
}

}  // namespace vokt
