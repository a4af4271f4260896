// SPDX-License-Identifier: GPL-3.0-or-later
#include "stage/keyboard.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>

#include "base/picture/draw_area.h"
#include "stage/frame_loop.h"
#include "stage/item_names.h"
#include "stage/menu_actions.h"
#include "stage/menu_ports.h"
#include "stage/side_panel.h"
#include "stage/stage_state.h"
#include "window/feature_selection.h"
#include "window/movie_playback.h"

namespace vokt {

namespace {

constexpr int kHoverFeaturePicture = 104;

int featureCount(const Menu& m) { return std::clamp(m.FeatureCount, 0, kMaxFeatures); }

// The thumbnails are on the stage (not falling away under a window).
bool rowShown(const Menu& m) { return !m.ScrollerAway && featureCount(m) > 0; }

bool tabShown(const Menu& m, int k) {
  return k >= 0 && k < m.SectionMask.size() && m.SectionMask[k] == QLatin1Char('1');
}

bool moveThumbnail(Menu& m, int step) {
  if (!rowShown(m)) return false;
  const int n = featureCount(m);
  KeyFocus& keys = m.keys;
  if (!keys.active || keys.thumbnail < 0 || keys.thumbnail >= n)
    keys.thumbnail = ThumbnailNearestMiddle(m);
  else
    keys.thumbnail = (keys.thumbnail + step + n) % n;
  keys.active = true;
  keys.tab = -1;
  return true;
}

bool openThumbnail(Menu& m) {
  const KeyFocus& keys = m.keys;
  if (!rowShown(m) || !keys.active || keys.thumbnail < 0 || keys.thumbnail >= featureCount(m)) return false;
  PressAt(m, keys.thumbnail, -1);
  return true;
}

bool moveTab(Menu& m, int step) {
  const std::vector<int> stops = WindowKeyStops(m);
  if (stops.empty()) return false;
  KeyFocus& keys = m.keys;
  const int n = int(stops.size());
  const auto at = std::find(stops.begin(), stops.end(), keys.tab);
  const int i =
      keys.active && at != stops.end() ? (int(at - stops.begin()) + step + n) % n : (step > 0 ? 0 : n - 1);
  keys.tab = stops[std::size_t(i)];
  keys.active = true;
  return true;
}

bool openTab(Menu& m) {
  KeyFocus& keys = m.keys;
  if (!keys.active || !IsWindowStop(m, keys.tab)) return false;
  const int pressed = keys.tab;
  PressAt(m, -1, pressed);
  // Play and pause share a place: the focus stays on that place as the pictures swap.
  if (!IsWindowStop(m, pressed)) {
    const int other = pressed == kHoverPlay ? kHoverPause : pressed == kHoverPause ? kHoverPlay : -1;
    if (IsWindowStop(m, other)) keys.tab = other;
  }
  return true;
}

bool escape(Menu& m) {
  KeyFocus& keys = m.keys;
  if (m.WindowIn || m.ScrollerAway) {
    // As a press on the feature picture: only a window that stands open leaves.
    PressAt(m, -1, kHoverFeaturePicture);
    if (m.WindowClosing) keys.tab = -1;
    keys.active = true;
    return true;
  }
  if (keys.active) {
    keys.active = false;
    return true;
  }
  return false;
}

// Plays the window's movie, or pauses it, whichever its play place shows now.
bool playOrPause(Menu& m) {
  const std::vector<int> shown = ShownMovieButtons(m);
  for (int code : {kHoverPause, kHoverPlay}) {
    if (std::find(shown.begin(), shown.end(), code) == shown.end()) continue;
    PressAt(m, -1, code);
    KeyFocus& keys = m.keys;
    // The focus on the play place follows the picture there.
    if (keys.tab == code) {
      const int other = code == kHoverPlay ? kHoverPause : kHoverPlay;
      if (IsWindowStop(m, other)) keys.tab = other;
    }
    return true;
  }
  // A movie of a section (an interview, the AV movie) has no buttons: it pauses and goes on.
  if (m.MovieOpen) {
    m.ports.pauseMovie();
    return true;
  }
  return false;
}

void setPanelFocus(Menu& m, bool on) {
  m.keys.panel = on;
  m.PanelDirty = true;
}

// Actions while the side panel has the key focus; false hands the action on to the stage.
bool panelAction(Menu& m, MenuAction action) {
  KeyFocus& keys = m.keys;
  const QStringList items = PanelItems(m);
  keys.panelItem = std::clamp(keys.panelItem, 0, std::max(0, int(items.size()) - 1));
  switch (action) {
    case MenuAction::Up:
    case MenuAction::Down: {
      if (items.isEmpty()) return true;
      const int step = action == MenuAction::Down ? 1 : -1;
      keys.panelItem = (keys.panelItem + step + int(items.size())) % int(items.size());
      m.PanelDirty = true;
      return true;
    }
    case MenuAction::Open:
    case MenuAction::Press: {
      if (items.isEmpty()) return true;
      const QString name = items.at(keys.panelItem);
      PressPanelItem(m, keys.panelItem);
      // A header opened or closed moves what follows it; the focus stays on the header.
      keys.panelItem = std::max(0, int(PanelItems(m).indexOf(name)));
      m.PanelDirty = true;
      return true;
    }
    case MenuAction::Back:
    case MenuAction::Round:
      setPanelFocus(m, false);
      return true;
    default:
      setPanelFocus(m, false);
      return false;
  }
}

}  // namespace

void DrawKeyFrame(DrawArea& area, const QRect& frame) {
  if (frame.isEmpty()) return;
  QImage across(frame.width(), 1, QImage::Format_RGB32);
  QImage down(1, frame.height(), QImage::Format_RGB32);
  across.fill(0xFF000000u | kKeyFocusColour);
  down.fill(0xFF000000u | kKeyFocusColour);
  area.copy(across, frame.left(), frame.top());
  area.copy(across, frame.left(), frame.bottom());
  area.copy(down, frame.left(), frame.top());
  area.copy(down, frame.right(), frame.top());
}

void PressAt(Menu& m, int feature, int target) {
  m.HoverFeature = feature;
  m.HoverTarget = target;
  DXDrawMouseDown(m);
  DXDrawClick(m);
}

bool IsWindowStop(const Menu& m, int stop) {
  const std::vector<int> stops = WindowKeyStops(m);
  return std::find(stops.begin(), stops.end(), stop) != stops.end();
}

std::vector<int> WindowKeyStops(const Menu& m) {
  std::vector<int> stops;
  if (!m.WindowIn) return stops;
  for (int k = 0; k < 8; ++k)
    if (tabShown(m, k)) stops.push_back(k);
  for (int code : ShownMovieButtons(m)) stops.push_back(code);
  return stops;
}

void PointerPressTakesStageBack(Menu& m, int x, int y) {
  KeyFocus& keys = m.keys;
  if (!keys.active) return;
  keys.active = false;
  keys.tab = -1;
  DXDrawMouseMove(m, x, y);
  m.HoverFeature = -1;
  m.HoverTarget = -1;
  FindHoverTarget(m);
  if (!m.ScrollerAway)
    for (int i = 0; i < featureCount(m); ++i)
      if (m.FeatureSprites[std::size_t(i)].contains(x, y)) m.HoverFeature = i;
}

int ThumbnailNearestMiddle(const Menu& m) {
  int best = -1;
  int bestDistance = 0;
  for (int i = 0; i < featureCount(m); ++i) {
    const SpriteRec& t = m.FeatureSprites[std::size_t(i)];
    const int distance = std::abs(t.X + t.width() / 2 - kStageWidth / 2);
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

int SpeedTowardMiddle(const Menu& m, int thumbnail) {
  const SpriteRec& t = m.FeatureSprites[std::size_t(thumbnail)];
  // The pointer's range of speeds, -17..17; truncation stops the drift within 15 pixels of
  // the middle, without overshooting it.
  const std::int64_t middle = std::int64_t(t.X) + t.width() / 2;
  return int(std::clamp<std::int64_t>((kStageWidth / 2 - middle) / 15, -17, 17));
}

bool KeyPress(Menu& m, int key, Qt::KeyboardModifiers modifiers) {
  return Act(m, ActionOfKey(key, modifiers));
}

MenuAction ActionOfKey(int key, Qt::KeyboardModifiers modifiers) {
  switch (key) {
    case Qt::Key_Left:
      return MenuAction::Left;
    case Qt::Key_Right:
      return MenuAction::Right;
    case Qt::Key_Up:
      return MenuAction::Up;
    case Qt::Key_Down:
      return MenuAction::Down;
    case Qt::Key_Tab:
      return modifiers.testFlag(Qt::ShiftModifier) ? MenuAction::PreviousStop : MenuAction::NextStop;
    case Qt::Key_Backtab:
      return MenuAction::PreviousStop;
    case Qt::Key_PageUp:
      return MenuAction::PageUp;
    case Qt::Key_PageDown:
      return MenuAction::PageDown;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return MenuAction::Open;
    case Qt::Key_Space:
      return MenuAction::Press;
    case Qt::Key_Escape:
      return MenuAction::Back;
    case Qt::Key_F6:
      return MenuAction::Round;
    case Qt::Key_F11:
      return modifiers == Qt::NoModifier ? MenuAction::FullScreen : MenuAction::None;
    default:
      return MenuAction::None;
  }
}

bool Act(Menu& m, MenuAction action) {
  if (m.ports.launcherVisible()) {
    // The launcher window takes its own actions; one that reaches the menu can only close it.
    if (action != MenuAction::Back) return false;
    m.ports.closeLauncher();
    return true;
  }
  if (m.keys.panel && panelAction(m, action)) return true;
  switch (action) {
    case MenuAction::Round:
      setPanelFocus(m, true);
      return true;
    case MenuAction::Up:
    case MenuAction::Down:
      // From the row (no window in) into the side panel, at its first or last item.
      if (m.WindowIn || m.ScrollerAway) return false;
      setPanelFocus(m, true);
      m.keys.panelItem = action == MenuAction::Down ? 0 : std::max(0, int(PanelItems(m).size()) - 1);
      return true;
    case MenuAction::Left:
      return moveThumbnail(m, -1);
    case MenuAction::Right:
      return moveThumbnail(m, 1);
    case MenuAction::Open:
      return openTab(m) || openThumbnail(m);
    case MenuAction::Press:
      return openTab(m);
    case MenuAction::NextStop:
      return moveTab(m, 1);
    case MenuAction::PreviousStop:
      return moveTab(m, -1);
    case MenuAction::PlayPause:
      return playOrPause(m);
    case MenuAction::Back:
      return escape(m);
    default:
      return false;
  }
}

MenuAction StickArrow(int x, int y) {
  const std::int64_t across = std::abs(std::int64_t(x));
  const std::int64_t down = std::abs(std::int64_t(y));
  if (across <= kStickDeadZone && down <= kStickDeadZone) return MenuAction::None;
  if (across >= down) return x < 0 ? MenuAction::Left : MenuAction::Right;
  return y < 0 ? MenuAction::Up : MenuAction::Down;
}

int StickSpeed(int deflection) {
  const std::int64_t away = std::abs(std::int64_t(deflection));
  if (away <= kStickDeadZone) return 0;
  // The pointer's speed is (x - half the stage) / 15; the stick's travel beyond the dead zone
  // stands for the pointer's half of the stage.
  const std::int64_t pointer = (away - kStickDeadZone) * (kStageWidth / 2) / (32767 - kStickDeadZone);
  const int speed = int(std::min<std::int64_t>(pointer / 15, 17));
  return deflection < 0 ? -speed : speed;
}

}  // namespace vokt
