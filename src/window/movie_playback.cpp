// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/movie_playback.h"

#include <utility>

#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "control/feature_file.h"
#include "media/music.h"
#include "stage/menu_ports.h"
#include "stage/stage_state.h"
#include "window/feature_selection.h"
#include "window/section_text.h"

namespace vokt {

namespace {

// The panel lies over the feature picture while a movie plays, and far off when parked.
constexpr int kPanelPlayingLeft = 162;
constexpr int kPanelParkedLeft = -700;
// A sprite that is neither seen nor hit.
constexpr int kParkedX = -100;
// Places of the buttons, from the window's X.
constexpr int kRewOffset = 176;
constexpr int kPauseOffset = 218;
constexpr int kPlayOffset = 219;

void showPausePicture(Menu& m) {
  m.PlaySprite.X = kParkedX;
  m.PauseSprite.X = m.WindowSprite.X + kPauseOffset;
}

void showPlayPicture(Menu& m) {
  m.PauseSprite.X = kParkedX;
  m.PlaySprite.X = m.WindowSprite.X + kPlayOffset;
}

void parkPanel(Menu& m) {
  m.videopanel.visible = false;
  m.videopanel.left = kPanelParkedLeft;
}

void playPressed(Menu& m) {
  if (m.FeatureMovie != kNone && m.FeatureImageSprite.X >= kWindowRestX && !m.MovieOpen) {
    OpenMovie(m, m.FeatureMovie);
  } else if (m.MovieOpen) {
    m.PlaySprite.X = kParkedX;
    m.ports.playMovie();
    m.PauseSprite.X = m.WindowSprite.X + kPauseOffset;
  }
}

void pausePressed(Menu& m) {
  // The pictures swap even with no movie open.
  m.PauseSprite.X = kParkedX;
  m.RewSprite.X = m.WindowSprite.X + kRewOffset;
  m.PlaySprite.X = m.WindowSprite.X + kPlayOffset;
  if (m.MovieOpen) m.ports.pauseMovie();
}

void rewindPressed(Menu& m) {
  if (!m.MovieOpen) return;
  m.ports.stopMovie();
  parkPanel(m);
  CloseMovie(m);
  m.MovieOpen = false;
  // After a stop the play place shows the pause picture; the next press there swaps it back.
  showPausePicture(m);
  ShowSectionText(m, QStringLiteral("init"));
}

void fastForwardPressed(Menu& m) {
  if (!m.MovieOpen) return;
  m.PauseSprite.X = m.WindowSprite.X + kPauseOffset;
  m.RewSprite.X = m.WindowSprite.X + kRewOffset;
  m.PlaySprite.X = kParkedX;
  m.ports.stepMovie();
  m.ports.playMovie();
}

}  // namespace

std::vector<int> ShownMovieButtons(const Menu& m) {
  std::vector<int> codes;
  if (!m.HasAVMovie) return codes;
  for (int code = kHoverPlay; code <= kHoverFastForward; ++code)
    if (MovieButtonSprite(m, code).X >= 0) codes.push_back(code);
  return codes;
}

const SpriteRec& MovieButtonSprite(const Menu& m, int code) {
  switch (code) {
    case kHoverPause:
      return m.PauseSprite;
    case kHoverRewind:
      return m.RewSprite;
    case kHoverFastForward:
      return m.FfwSprite;
    default:
      return m.PlaySprite;
  }
}

QString MovieButtonName(int code) {
  switch (code) {
    case kHoverPlay:
      return QStringLiteral("Play");
    case kHoverPause:
      return QStringLiteral("Pause");
    case kHoverRewind:
      // The button under the rewind picture stops the movie and closes it.
      return QStringLiteral("Stop");
    case kHoverFastForward:
      return QStringLiteral("Fast forward");
    default:
      return {};
  }
}

void OpenMovie(Menu& m, const QString& name) {
  // A movie that was playing is left stopped in the panel until the new one replaces it.
  if (m.MovieOpen) m.ports.stopMovie();
  if (name == kNone) {
    m.MovieOpen = false;
    return;
  }
  const QString path = kMovieFolder + name;
  const auto file = m.disc.isFile(path) ? m.disc.resolve(path) : std::nullopt;
  if (!file) {
    m.MovieOpen = false;
    return;
  }
  StopMusic(m);
  m.MovieOpen = true;
  m.ports.closeMovieFile();
  const QString reason = m.ports.openMovieFile(*file);
  if (!reason.isEmpty()) {
    // Nothing is open, so the play button may try again and closing the window has nothing
    // to stop. The music stays stopped until it is next started.
    m.MovieOpen = false;
    throw DiscError(QStringLiteral("Cannot play %1: %2").arg(quoted(path), reason));
  }
  m.ports.playMovie();
  m.videopanel.left = kPanelPlayingLeft;
  m.videopanel.visible = true;
  showPausePicture(m);
  m.soundey.enable();
}

void CloseMovie(Menu& m) {
  if (!m.MovieOpen) return;
  m.ports.stopMovie();
  parkPanel(m);
  m.MovieOpen = false;
  showPlayPicture(m);
  m.ports.closeMovieFile();
}

void StopAndCloseMovie(Menu& m) {
  if (!m.ports.movieFileOpen() || !m.MovieOpen) return;
  m.ports.stopMovie();
  m.ports.closeMovieFile();
}

void MovieButtonPress(Menu& m, int code) {
  switch (code) {
    case kHoverPlay:
      playPressed(m);
      break;
    case kHoverPause:
      pausePressed(m);
      break;
    case kHoverRewind:
      rewindPressed(m);
      break;
    case kHoverFastForward:
      fastForwardPressed(m);
      break;
    default:
      break;
  }
}

void videopanelClick(Menu& m) { DismissWindow(m); }

}  // namespace vokt
