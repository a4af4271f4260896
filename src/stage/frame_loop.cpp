// SPDX-License-Identifier: GPL-3.0-or-later
#include "stage/frame_loop.h"

#include <algorithm>
#include <span>
#include <vector>

#include "base/error_report.h"
#include "control/control_list.h"
#include "stage/keyboard.h"
#include "stage/side_panel.h"
#include "stage/stage_state.h"
#include "window/movie_playback.h"
#include "window/section_text.h"

namespace vokt {

namespace {

// The window's text request waits for X 33, past its resting place (kWindowRestX).
constexpr int kWindowTextX = 33;
// A thumbnail falls or climbs this many pixels per frame.
constexpr int kDropStep = 40;
// The window moves this far once for every thumbnail, so 4 x N pixels a frame.
constexpr int kWindowStep = 4;
// Sliding out used to stop at the first X below -347.
constexpr int kWindowOutLimit = -347;
constexpr QRgb kPlainStage = 0x808080;

// Draws a sprite's picture at (x, y); a sprite without a picture draws nothing.
void drawAt(DrawArea& area, const SpriteRec& sprite, int x, int y) {
  if (sprite.Image && !sprite.Image->empty()) area.draw(*sprite.Image, x, y);
}
void draw(DrawArea& area, const SpriteRec& sprite) { drawAt(area, sprite, sprite.X, sprite.Y); }

// After a wrap the first sprite keeps at least 40 pixels before the second.
void keepFortyBefore(SpriteRec& first, const SpriteRec& second) {
  if (first.X + first.width() > second.X - 40) first.X = second.X - first.width() - 40;
}

}  // namespace

// Step 2: what the pointer is over in the window. Done eight times over as the tabs and
// buttons were always tested, so a button beats a tab and a higher tab a lower one; the tab
// test has no right-hand bound.
void FindHoverTarget(Menu& m) {
  const struct {
    const SpriteRec* sprite;
    int code;
  } buttons[] = {{&m.PlaySprite, 100}, {&m.PauseSprite, 101},        {&m.RewSprite, 102},
                 {&m.FfwSprite, 103},  {&m.FeatureImageSprite, 104}, {&m.StopSprite, 105}};
  for (int k = 0; k < 8; ++k) {
    const SpriteRec& tab = m.TabSprites[std::size_t(k)];
    if (tab.X < m.MouseX && tab.Y < m.MouseY && m.MouseY < tab.Y + tab.height()) m.HoverTarget = k;
    for (const auto& button : buttons)
      if (button.sprite->contains(m.MouseX, m.MouseY)) m.HoverTarget = button.code;
  }
}

namespace {

// A row wraps once it has wholly left the stage: gone at the left, it moves W plus its length
// to the right, so its leftmost sprite stands just inside the right edge; gone at the right,
// the same distance back. The row is measured from its leftmost to its rightmost sprite: for a
// row laid out from left to right these are its first and its last, and a row laid out the
// other way round (a negative "*xmethod") comes back as well instead of running away without
// end. Returns whether it wrapped.
bool wrapRow(std::span<SpriteRec> row, int W) {
  int left = row.front().X;
  int right = row.front().right();
  for (const SpriteRec& sprite : row) {
    left = std::min(left, sprite.X);
    right = std::max(right, sprite.right());
  }
  if (right >= 0 && left <= W) return false;
  const int length = right - left;
  const int shift = right < 0 ? W + length : -(W + length);
  for (SpriteRec& sprite : row) sprite.X += shift;
  return true;
}

// Step 3b: a thumbnail scrolls, or the whole row wraps once it has wholly left the stage.
void moveAcross(Menu& m, int i, int N, int W) {
  auto& T = m.FeatureSprites;
  if (wrapRow(std::span(T.data(), std::size_t(N)), W)) {
    // With one feature the second record is the one after the last; it never moves.
    keepFortyBefore(T[0], T[1]);
  } else {
    T[std::size_t(i)].X += m.ScrollSpeed;
  }

  // The background sprites wrap by the same rules; sprite j only scrolls in the pass of
  // thumbnail j, so with fewer than three features the others stand still.
  auto& B = m.BgSprites;
  if (wrapRow(B, W)) {
    keepFortyBefore(B[0], B[1]);
  } else if (i <= 2) {
    B[std::size_t(i)].X += m.ScrollSpeed / 3;
  }
}

// Step 3d, taken once per thumbnail.
void stepWindow(Menu& m, int Hc) {
  SpriteRec& window = m.WindowSprite;
  SpriteRec& banner = m.BannerSprite;
  const bool firstAway = m.FeatureSprites[0].Y >= Hc;

  if ((!m.WindowIn && window.X >= kWindowRestX) || m.WindowClosing) {
    for (SpriteRec* button : {&m.PauseSprite, &m.RewSprite, &m.StopSprite, &m.FfwSprite, &m.PlaySprite})
      button->X = -100;
    // A frame 348 pixels wide or more would stop short of leaving the stage, and nothing
    // could come in after it; it slides on until it and the banner are wholly gone.
    const bool stillShowing = window.X >= -window.width() || banner.X >= -banner.width();
    if (window.X >= kWindowOutLimit || (m.WindowClosing && stillShowing)) {
      window.X -= kWindowStep;
      m.FeatureImageSprite.X -= kWindowStep;
      banner.X -= kWindowStep;
    }
    m.videopanel.left = -700;
  }
  if (m.WindowIn && window.X < kWindowRestX && m.ScrollerAway && firstAway) {
    window.X += kWindowStep;
    m.FeatureImageSprite.X += kWindowStep;
    m.PointerOnFeature = false;
  }
  if (m.WindowClosing && window.X < -window.width() && banner.X < -banner.width()) {
    m.WindowClosing = false;
    banner.X = -50 - banner.width();
  }
  if (m.WindowIn && banner.X < 35 && m.ScrollerAway && firstAway) banner.X += kWindowStep;
}

// Step 4.3: the shown tabs stacked from Y 40 down without gaps, the caption of the tab under
// the pointer beside it, the two ornaments above and below the stack.
void drawTabs(Menu& m) {
  DrawArea& stage = m.DXDraw;
  int y = 40;
  int first = -1;
  int last = 0;
  for (int k = 0; k < 8; ++k) {
    SpriteRec& tab = m.TabSprites[std::size_t(k)];
    SpriteRec& caption = m.TabCaptionSprites[std::size_t(k)];
    if (k < m.SectionMask.size() && m.SectionMask[k] == QLatin1Char('1')) {
      tab.Y = y;
      if (k > last) last = k;
      if (first == -1) first = k;
      drawAt(stage, tab, tab.X, y);
      if (k == m.HoverTarget)
        drawAt(stage, caption, caption.X - 8 - caption.width(), y + tab.height() / 2 - 5);
      y += tab.height();
    } else {
      tab.Y = -100;
      caption.Y = -100;
    }
  }
  // With no tab shown there is nothing to frame.
  if (first == -1) return;
  const SpriteRec& top = m.TabSprites[std::size_t(first)];
  const SpriteRec& bottom = m.TabSprites[std::size_t(last)];
  m.TopSwipeSprite.X = top.X + 16;
  m.TopSwipeSprite.Y = top.Y - 15;
  m.BotSwipeSprite.X = bottom.X + 16;
  m.BotSwipeSprite.Y = bottom.Y + bottom.height() - 2;
  draw(stage, m.TopSwipeSprite);
  draw(stage, m.BotSwipeSprite);
}

// Where everything that moves stands, to tell when reduced motion has let it all settle.
using MotionSnapshot = std::vector<int>;
MotionSnapshot snapshot(const Menu& m, int N) {
  MotionSnapshot at;
  at.reserve(std::size_t(2 * N + 8));
  for (int i = 0; i < N; ++i)
    at.insert(at.end(), {m.FeatureSprites[std::size_t(i)].X, m.FeatureSprites[std::size_t(i)].Y});
  for (const SpriteRec& b : m.BgSprites) at.insert(at.end(), {b.X, b.Y});
  at.insert(at.end(), {m.WindowSprite.X, m.BannerSprite.X});
  return at;
}

}  // namespace

void DXTimerTimer(Menu& m) {
  if (!m.DXDraw.canDraw() || !m.DXDraw1.canDraw()) return;
  const int C = kStageWidth;
  const int Hc = kStageHeight;
  const int W = m.DXDraw.width();
  const int N = std::clamp(m.FeatureCount, 0, kMaxFeatures);
  auto& T = m.FeatureSprites;
  auto& B = m.BgSprites;

  // A stick that steers the row takes the highlight along the middle of the stage.
  const bool steered = m.stick.held && !m.ScrollerAway && N > 0;
  if (steered) {
    m.keys.active = true;
    m.keys.tab = -1;
    m.keys.thumbnail = ThumbnailNearestMiddle(m);
  }
  // The keyboard's highlight stands in for the pointer until the pointer next moves.
  const bool keyed = m.keys.active;
  const int keyThumb =
      keyed && !m.ScrollerAway && m.keys.thumbnail >= 0 && m.keys.thumbnail < N ? m.keys.thumbnail : -1;

  // 1. Speed from the pointer (or the stick, or toward the keys' highlight); once the pointer
  // has left the stage the decelerator takes over.
  if (m.ReducedMotion) {
    m.decellerator.disable();
    m.ScrollSpeed = 0;
  } else if (steered) {
    m.decellerator.disable();
    m.ScrollSpeed = m.stick.speed;
  } else if (keyed) {
    m.decellerator.disable();
    m.ScrollSpeed = keyThumb >= 0 ? SpeedTowardMiddle(m, keyThumb) : 0;
  } else if (!m.PointerOffStage) {
    m.decellerator.disable();
    m.ScrollSpeed = (m.MouseX - C / 2) / 15;
  } else if (m.ScrollSpeed != 0) {
    m.decellerator.enable();
  } else {
    // At rest off the stage: nothing to glide, and no timer to wake the resting frames.
    m.decellerator.disable();
  }

  // 2. Hover over the window's controls, at the places the previous frame stored.
  m.HoverFeature = -1;
  m.HoverTarget = -1;
  if (!keyed) {
    FindHoverTarget(m);
  } else if (IsWindowStop(m, m.keys.tab)) {
    m.HoverTarget = m.keys.tab;
  }

  // 3. Thumbnails, background sprites and the window.
  auto moveAll = [&] {
    for (int i = 0; i < N; ++i) {
      SpriteRec& thumb = T[std::size_t(i)];
      // They leave and return in steps of 40 from home, so each comes back exactly to it.
      if (m.ScrollerAway && T[0].Y < 2 * Hc && T[std::size_t(N - 1)].Y < 2 * Hc) {
        thumb.Y += kDropStep;
        if (i <= 2) B[std::size_t(i)].Y += kDropStep;
      } else if (!m.ScrollerAway && toInteger(lineAt(m.spritevert, i)) < thumb.Y) {
        thumb.Y -= kDropStep;
        if (i <= 2) B[std::size_t(i)].Y -= kDropStep;
      } else {
        moveAcross(m, i, N, W);
      }

      // Hover only swaps between the two prepared looks.
      if (keyed ? i == keyThumb : thumb.contains(m.MouseX, m.MouseY)) {
        m.HoverFeature = i;
        m.PointerOnFeature = true;
        thumb.Image = &m.ImageList1.item(i);
      } else {
        thumb.Image = &m.ImageList.item(i);
      }

      stepWindow(m, Hc);
    }
  };
  if (!m.ReducedMotion) {
    moveAll();
  } else {
    // Every fall, climb and slide runs to its end within the frame: the same steps, repeated
    // until nothing moves any more.
    for (int pass = 0; pass < 512; ++pass) {
      const MotionSnapshot before = snapshot(m, N);
      moveAll();
      if (snapshot(m, N) == before) break;
    }
  }

  // 4. Draw, back to front.
  DrawArea& stage = m.DXDraw;
  stage.beginFrame();
  // A grid switched on whose picture could not be read leaves the stage plain.
  if (m.UseGrid && !m.GridSurface.isNull()) {
    stage.copy(m.GridSurface, 0, 0);
    for (const SpriteRec& sprite : B) draw(stage, sprite);
  } else {
    stage.fill(kPlainStage);
  }
  if (m.BannerSprite.X > 0 && !m.PointerOnFeature) drawTabs(m);
  for (int i = 0; i < N; ++i) draw(stage, T[std::size_t(i)]);

  // The window has arrived: its buttons and its text are set up once per arrival. The arrival
  // is marked before the request, so a record the request cannot read is reported once and
  // the frames after it draw the window as usual.
  if (!m.WindowTextShown && m.WindowSprite.X >= kWindowTextX && !m.videopanel.visible) {
    m.WindowTextShown = true;
    PlaceMovieButtons(m);
    ShowSectionText(m, m.InitTextMode ? QStringLiteral("init") : QStringLiteral("fimage"));
  }

  draw(stage, m.WindowSprite);
  drawAt(stage, m.FeatureImageSprite, m.FeatureImageSprite.X + 8, m.FeatureImageSprite.Y + 7);
  if (m.WindowSprite.X > -m.WindowSprite.width()) draw(stage, m.BannerSprite);
  draw(stage, m.CtrlBarSprite);
  if (m.HasAVMovie) {
    // The stop button is hit-tested but never drawn.
    draw(stage, m.PauseSprite);
    draw(stage, m.PlaySprite);
    draw(stage, m.RewSprite);
    draw(stage, m.FfwSprite);
    // The keys' highlight on a movie button, which has no look of its own for it.
    const int code = m.keys.tab;
    if (m.keys.active && m.WindowIn && code >= kHoverPlay && code <= kHoverFastForward) {
      const SpriteRec& button = MovieButtonSprite(m, code);
      if (button.X >= 0) DrawKeyFrame(stage, button.rect());
    }
  }

  // 5. Present.
  stage.present();

  // 6. After presenting. The stage itself is always shown in this program.
  if (m.WindowSprite.X >= kWindowRestX) {
    if (!m.textbox2.visible) m.texter.enable();
    if (m.PauseSprite.X < 0 && m.PlaySprite.X < 0) PlaceMovieButtons(m);
  }
  if (m.PanelDirty) {
    m.PanelDirty = false;
    // The redraw lays the frame-bar background itself and presents the panel once.
    RedrawSidePanel(m);
  }
}

FrameState frameStateOf(const Menu& m) {
  FrameState state;
  state.values.reserve(256);
  state.pictures.reserve(80);
  auto add = [&state](const SpriteRec& s) {
    state.values.insert(state.values.end(), {s.X, s.Y});
    state.pictures.push_back(s.Image);
  };
  for (const SpriteRec& s : m.FeatureSprites) add(s);
  for (const SpriteRec& s : m.BgSprites) add(s);
  for (const SpriteRec& s : m.TabSprites) add(s);
  for (const SpriteRec& s : m.TabCaptionSprites) add(s);
  for (const SpriteRec* s : singleSprites(m)) add(*s);
  state.values.insert(state.values.end(), {m.ScrollSpeed, m.HoverFeature, m.HoverTarget, m.videopanel.left,
                                           m.PointerOnFeature, m.WindowClosing, m.WindowTextShown,
                                           m.PanelDirty, m.decellerator.enabled(), m.texter.enabled()});
  return state;
}

void DXDrawMouseMove(Menu& m, int x, int y) {
  m.PointerOffStage = false;
  m.MouseX = x;
  m.MouseY = y;
}

// The last stage position is kept: a thumbnail that drifts under it is still highlighted.
void PointerLeftStage(Menu& m) { m.PointerOffStage = true; }

// The row glides on after the pointer leaves and stops after |speed| tenths of a second.
void decelleratorTimer(Menu& m) {
  if (m.PointerOffStage && m.ScrollSpeed > 0)
    --m.ScrollSpeed;
  else if (m.PointerOffStage && m.ScrollSpeed < 0)
    ++m.ScrollSpeed;
  else
    m.decellerator.disable();
}

// The pause button starts hidden and the play button shown; a playing movie swaps them.
void PlaceMovieButtons(Menu& m) {
  const int x = m.WindowSprite.X;
  const int y = m.WindowSprite.Y;
  m.PauseSprite.X = -100;
  m.PauseSprite.Y = y + 257;
  m.PlaySprite.X = x + 219;
  m.PlaySprite.Y = y + 257;
  m.RewSprite.X = x + 176;
  m.RewSprite.Y = y + 257;
  m.FfwSprite.X = x + 259;
  m.FfwSprite.Y = y + 257;
}

}  // namespace vokt
