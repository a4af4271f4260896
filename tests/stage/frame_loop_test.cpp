// SPDX-License-Identifier: GPL-3.0-or-later
// The frame tick: speed from the pointer, the row wrapping round, dropping away and coming
// back, hover, the window sliding in and out, the tabs, the decelerator, and one composed frame
// checked pixel by pixel.
#include "stage/frame_loop.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <cstdlib>
#include <vector>

#include "support/test_program.h"
#include "window/feature_selection.h"

namespace vokt::test {
namespace {

std::string reports(const TestProgram& t) { return t.errors.reports.join(QLatin1Char('\n')).toStdString(); }

// A started program on the minimal disc whose frames the test runs by hand.
struct Stage {
  explicit Stage(int features, const std::function<void(FixtureDisc&)>& adjust = {}) {
    disc.makeMinimal(features);
    if (adjust) adjust(disc);
    t = std::make_unique<TestProgram>(disc.root());
    t->start();
    EXPECT_TRUE(t->errors.reports.isEmpty()) << reports(*t);
  }
  Menu& m() { return t->m; }
  SpriteRec& T(int i) { return t->m.FeatureSprites[std::size_t(i)]; }
  SpriteRec& B(int j) { return t->m.BgSprites[std::size_t(j)]; }
  void frame(int n = 1) {
    // Through the guard, as the scheduler runs it: an error is reported, not thrown.
    for (int i = 0; i < n; ++i) t->m.guarded([this] { DXTimerTimer(t->m); });
  }
  // The pointer in the middle band (speed 0) and above the thumbnails.
  void still() { DXDrawMouseMove(t->m, 259, 1); }

  FixtureDisc disc;
  std::unique_ptr<TestProgram> t;
};

TEST(FrameLoop, SpeedFromThePointer) {
  Stage s(1);
  const struct {
    int x, speed;
  } cases[] = {{0, -17}, {517, 17}, {245, 0}, {259, 0}, {273, 0}, {244, -1}, {274, 1}, {229, -2}, {14, -16}};
  for (const auto& c : cases) {
    DXDrawMouseMove(s.m(), c.x, 400);
    s.frame();
    EXPECT_EQ(s.m().ScrollSpeed, c.speed) << c.x;
  }
}

// Until the pointer first comes over the stage it counts as standing at X 0.
TEST(FrameLoop, FirstFrameScrollsLeftAtFullSpeed) {
  Stage s(2);
  const int before = s.T(0).X;
  s.frame();
  EXPECT_EQ(s.m().ScrollSpeed, -17);
  EXPECT_EQ(s.T(0).X, before - 17);
  EXPECT_EQ(s.m().HoverFeature, -1);
}

TEST(FrameLoop, BackgroundSpritesMoveAtAThirdOfTheSpeedOnlyInTheirThumbnailsPass) {
  Stage s(2);
  DXDrawMouseMove(s.m(), 0, 1);  // speed -17, a third is -5
  const int b0 = s.B(0).X, b1 = s.B(1).X, b2 = s.B(2).X;
  s.frame();
  EXPECT_EQ(s.B(0).X, b0 - 5);
  EXPECT_EQ(s.B(1).X, b1 - 5);
  // With two features there is no pass for the third sprite.
  EXPECT_EQ(s.B(2).X, b2);
}

// The row wraps only once it has wholly left the stage, and the first thumbnail then keeps
// 40 pixels before the second.
TEST(FrameLoop, WrapsRoundWithTheFortyPixelRule) {
  const struct {
    const char* name;
    int features;
    std::vector<int> before, after;
  } cases[] = {
      // Right edge of the last at -80, row length 220: everything moves 518 + 220 to the right;
      // the first lands at 438, too close to the second at 518, so it goes to 418.
      {"to the right", 3, {-300, -220, -140}, {418, 518, 598}},
      // First at 520, past the right edge: everything moves 738 left; the first goes to -238.
      {"to the left", 3, {520, 600, 680}, {-238, -138, -58}},
      // Still partly on the stage: no wrap, no move at speed 0.
      {"not yet", 3, {-220, -140, -60}, {-220, -140, -60}},
      {"exactly at the edge", 3, {518, 598, 678}, {518, 598, 678}},
      // One feature: the second record is the one after the last, still at its loading place
      // X 80, so the thumbnail is set 40 pixels before it.
      {"one feature", 1, {-61}, {-20}},
  };
  for (const auto& c : cases) {
    Stage s(c.features);
    s.still();
    for (int i = 0; i < c.features; ++i) s.T(i).X = c.before[std::size_t(i)];
    s.frame();
    for (int i = 0; i < c.features; ++i) EXPECT_EQ(s.T(i).X, c.after[std::size_t(i)]) << c.name << " " << i;
  }
}

// A row laid out backwards by the most negative "*xmethod" a disc may give (each thumbnail
// 100000 pixels left of the one before) wraps like any other row once it has wholly left the
// stage, and comes back; it never runs off beyond the reach of the integers.
TEST(FrameLoop, ARowLaidOutBackwardsWrapsAndStaysInReach) {
  for (const int pointerX : {0, 517}) {  // full speed to the left, to the right
    SCOPED_TRACE(pointerX);
    Stage s(5, [](FixtureDisc& d) { d.setControl(QStringLiteral("*xmethod"), QStringLiteral("-100000")); });
    ASSERT_EQ(s.T(4).X, 4 * (60 + 20 - 100000));
    DXDrawMouseMove(s.m(), pointerX, 1);
    int shownFrames = 0;
    for (int f = 0; f < 3000; ++f) {
      s.frame();
      bool shown = false;
      for (int i = 0; i < 5; ++i) {
        ASSERT_LT(std::abs(s.T(i).X), 1000000) << "frame " << f << " thumbnail " << i;
        shown = shown || (s.T(i).X < kStageWidth && s.T(i).right() > 0);
      }
      shownFrames += shown ? 1 : 0;
    }
    if (pointerX == 0) {
      // The first thumbnail leaves within 4 frames; the row then comes round with the last
      // one just inside the right edge, which takes some 30 frames to cross the stage.
      EXPECT_GT(shownFrames, 30);
    }
    EXPECT_TRUE(s.t->errors.reports.isEmpty());
  }
}

TEST(FrameLoop, BackgroundSpritesWrapByTheSameRules) {
  Stage s(3);
  s.still();
  s.B(0).X = -300;
  s.B(1).X = -250;
  s.B(2).X = -100;  // right edge -60, length 240: all move 758 to the right
  s.frame();
  EXPECT_EQ(s.B(0).X, 428);  // 458 would stand within 40 of the second at 508
  EXPECT_EQ(s.B(1).X, 508);
  EXPECT_EQ(s.B(2).X, 658);
}

// Thumbnails fall 40 pixels a frame while the first and the last are less than two stage
// heights down, and climb back 40 a frame to exactly their home Y; they do not scroll
// meanwhile. The test reads positions as they stand at that moment, so once the first has
// passed the line the ones after it count as not dropping in that same frame.
TEST(FrameLoop, DropAwayAndReturnExactlyHome) {
  Stage s(3);
  DXDrawMouseMove(s.m(), 0, 1);  // full speed, which must not move them sideways
  const int homeX[3] = {s.T(0).X, s.T(1).X, s.T(2).X};
  const int bgY0 = s.B(0).Y, bgY1 = s.B(1).Y;
  ASSERT_EQ(s.T(0).Y, 90);
  ASSERT_EQ(s.T(1).Y, 100);
  s.m().ScrollerAway = true;
  s.frame(19);
  EXPECT_EQ(s.T(0).Y, 850);
  EXPECT_EQ(s.T(1).Y, 860);
  EXPECT_EQ(s.T(2).Y, 860);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.T(i).X, homeX[i]);
  s.frame();
  EXPECT_EQ(s.T(0).Y, 890);
  EXPECT_EQ(s.T(1).Y, 860);
  EXPECT_EQ(s.T(1).X, homeX[1] - 17);
  // All away: from now on the test finds none of them dropping, so they drift sideways below
  // the stage.
  s.frame(5);
  EXPECT_EQ(s.T(0).X, homeX[0] - 5 * 17);
  EXPECT_EQ(s.T(0).Y, 890);
  EXPECT_EQ(s.T(1).Y, 860);
  EXPECT_EQ(s.B(0).Y, bgY0 + 800);
  EXPECT_EQ(s.B(1).Y, bgY1 + 760);

  s.m().ScrollerAway = false;
  s.frame(19);
  EXPECT_EQ(s.T(0).Y, 130);
  EXPECT_EQ(s.T(1).Y, 100);
  s.frame();
  EXPECT_EQ(s.T(0).Y, 90);
  EXPECT_EQ(s.T(1).Y, 100);
  EXPECT_EQ(s.T(2).Y, 100);
  EXPECT_EQ(s.B(0).Y, bgY0);
  EXPECT_EQ(s.B(1).Y, bgY1);
  EXPECT_EQ(s.T(0).X, homeX[0] - 5 * 17);
  // Home again: now it scrolls.
  s.frame();
  EXPECT_EQ(s.T(0).X, homeX[0] - 6 * 17);
}

// Every thumbnail under the pointer shows its second look; the higher index wins.
TEST(FrameLoop, OverlappingThumbnailsUnderThePointer) {
  Stage s(3);
  s.T(0).X = 230;
  s.T(1).X = 250;
  s.T(2).X = 400;                    // at their home tops 90, 100, 100
  DXDrawMouseMove(s.m(), 260, 120);  // speed 0
  s.frame();
  EXPECT_EQ(s.m().HoverFeature, 1);
  EXPECT_TRUE(s.m().PointerOnFeature);
  EXPECT_EQ(s.T(0).Image, &s.m().ImageList1.item(0));
  EXPECT_EQ(s.T(1).Image, &s.m().ImageList1.item(1));
  EXPECT_EQ(s.T(2).Image, &s.m().ImageList.item(2));

  // The pointer leaves over the side panel: its last stage position still counts.
  PointerLeftStage(s.m());
  s.frame();
  EXPECT_EQ(s.m().HoverFeature, 1);
  // Strict edges: on the left edge of thumbnail 1 only thumbnail 0 is hit.
  DXDrawMouseMove(s.m(), 250, 120);
  s.frame();
  EXPECT_EQ(s.m().HoverFeature, 0);
  EXPECT_EQ(s.T(1).Image, &s.m().ImageList.item(1));
  // PointerOnFeature is not cleared by the scroller.
  DXDrawMouseMove(s.m(), 259, 1);
  s.frame();
  EXPECT_EQ(s.m().HoverFeature, -1);
  EXPECT_TRUE(s.m().PointerOnFeature);
}

TEST(FrameLoop, HoverTargetsOfTheWindowControls) {
  Stage s(1);
  Menu& m = s.m();
  // Before any window: tabs at Y 0 report from the top-right corner (no right-hand bound),
  // the stop button at (0, 0) reports 105.
  const struct {
    int x, y, code;
  } cases[] = {{510, 10, 7}, {600, 10, 7}, {494, 10, -1}, {510, 30, -1}, {5, 5, 105}, {20, 5, -1}};
  for (const auto& c : cases) {
    DXDrawMouseMove(m, c.x, c.y);
    s.frame();
    EXPECT_EQ(m.HoverTarget, c.code) << c.x << "," << c.y;
  }
  // A button wins over a tab.
  m.PlaySprite.X = 500;
  m.PlaySprite.Y = 0;
  DXDrawMouseMove(m, 510, 10);
  s.frame();
  EXPECT_EQ(m.HoverTarget, 100);
}

// Drives a window in on a disc whose Window.bmp has the given width, returning the X it rests at.
struct WindowRun {
  WindowRun(int features, int width)
      : s(features, [width](FixtureDisc& d) {
          d.writeBmp(QStringLiteral("Engine/Images/Window.bmp"), width, 280, 0x606060, 0x00FF00);
        }) {
    s.still();
    s.m().fbox = FixtureDisc::featureLines(0);
    s.m().ScrollerAway = true;
    s.m().WindowIn = true;
  }
  Stage s;
};

TEST(FrameLoop, WindowSlidesInFourPixelsPerThumbnailAndRests) {
  WindowRun run(3, 301);
  Menu& m = run.s.m();
  // The window waits until the first thumbnail has dropped below the stage (90 + 9 x 40).
  run.s.frame(8);
  EXPECT_EQ(m.WindowSprite.X, -311);
  run.s.frame();
  EXPECT_GE(run.s.T(0).Y, 440);
  EXPECT_EQ(m.WindowSprite.X, -299);
  EXPECT_EQ(m.FeatureImageSprite.X, -299);
  run.s.frame(50);
  EXPECT_EQ(m.WindowSprite.X, 33);
  EXPECT_EQ(m.FeatureImageSprite.X, 33);
  EXPECT_FALSE(m.PointerOnFeature);
  // The banner comes in beside it from -306 and rests at the first X of 35 or more.
  EXPECT_EQ(m.BannerSprite.X, 38);
  // Arrived: buttons placed, text requested once, texter on.
  EXPECT_TRUE(m.WindowTextShown);
  EXPECT_EQ(m.PlaySprite.X, 33 + 219);
  EXPECT_EQ(m.PlaySprite.Y, 55 + 257);
  EXPECT_EQ(m.RewSprite.X, 33 + 176);
  EXPECT_EQ(m.FfwSprite.X, 33 + 259);
  EXPECT_EQ(m.PauseSprite.X, -100);
  EXPECT_TRUE(m.texter.enabled());
}

// A record the arrival's request cannot read ("*FeatureImage" on its last line, no value
// after it) is reported once, for the arrival, in either text mode; the frames after it draw
// the window, and the panel and the close press work as for any window.
TEST(FrameLoop, AnArrivalThatFailsIsReportedOnceAndTheWindowStaysUsable) {
  for (const bool introduction : {false, true}) {
    SCOPED_TRACE(introduction);
    WindowRun run(3, 301);
    Menu& m = run.s.m();
    QStringList record = FixtureDisc::featureLines(0);
    const qsizetype image = record.indexOf(QStringLiteral("*FeatureImage"));
    record.removeAt(image + 1);
    record.move(image, record.size() - 1);
    m.fbox = record;
    m.InitTextMode = introduction;
    run.s.frame(200);
    run.s.t->ms(1);
    ASSERT_EQ(m.WindowSprite.X, 33);
    EXPECT_EQ(run.s.t->errors.reports,
              QStringList{QStringLiteral("List index out of bounds (%1)").arg(record.size())});
    EXPECT_TRUE(m.WindowTextShown);
    EXPECT_TRUE(m.textbox2.visible);
    // The window is drawn: its frame's colour stands at its place on the stage.
    EXPECT_EQ(m.DXDraw.front().pixel(33 + 5, 55 + 100) & 0xFFFFFF, 0x606060u);
    DXDrawMouseMove(m, 500, 430);  // empty stage
    run.s.frame();
    DXDrawMouseDown(m);
    EXPECT_TRUE(m.WindowClosing);
    EXPECT_EQ(run.s.t->errors.reports.size(), 1);
  }
}

TEST(FrameLoop, WindowStepIsFourTimesTheFeatureCount) {
  for (int n : {1, 2, 5}) {
    WindowRun run(n, 301);
    Menu& m = run.s.m();
    for (int i = 0; i < n; ++i) run.s.T(i).Y = 900;  // already away
    run.s.frame();
    EXPECT_EQ(m.WindowSprite.X, -311 + 4 * n) << n;
  }
}

// The window rests at the first X of 30 or more reached in steps of 4 from -10 - width; the
// text request needs 33, the buttons and the texter only 30.
TEST(FrameLoop, RestingPlaceByWindowWidth) {
  const struct {
    int width, rest;
    bool text;
  } cases[] = {{300, 30, false}, {301, 33, true}, {302, 32, false}, {303, 31, false}};
  for (const auto& c : cases) {
    WindowRun run(2, c.width);
    Menu& m = run.s.m();
    run.s.frame(200);
    EXPECT_EQ(m.WindowSprite.X, c.rest) << c.width;
    EXPECT_EQ(m.WindowTextShown, c.text) << c.width;
    EXPECT_EQ(m.PlaySprite.X, c.rest + 219) << c.width;
    EXPECT_TRUE(m.texter.enabled()) << c.width;
  }
}

TEST(FrameLoop, WindowSlidesOutAndIsGone) {
  WindowRun run(3, 301);
  Menu& m = run.s.m();
  run.s.frame(200);
  ASSERT_EQ(m.WindowSprite.X, 33);
  m.WindowIn = false;
  m.WindowClosing = true;
  run.s.frame();
  EXPECT_EQ(m.WindowSprite.X, 21);
  EXPECT_EQ(m.PlaySprite.X, -100);
  EXPECT_EQ(m.StopSprite.X, -100);
  EXPECT_EQ(m.videopanel.left, -700);
  run.s.frame(200);
  // Gone once both the window and the banner have wholly left the stage.
  EXPECT_FALSE(m.WindowClosing);
  EXPECT_EQ(m.WindowSprite.X, -303);
  EXPECT_EQ(m.BannerSprite.X, -50 - m.BannerSprite.width());
}

// A frame 348 pixels wide or wider slides on until it has wholly left the stage, so the flag
// clears and the next window can come in.
TEST(FrameLoop, WideWindowLeavesTheStageCompletely) {
  for (int width : {348, 360, 420}) {
    WindowRun run(3, width);
    Menu& m = run.s.m();
    run.s.frame(200);
    ASSERT_GE(m.WindowSprite.X, 30);
    m.WindowIn = false;
    m.WindowClosing = true;
    run.s.frame(300);
    EXPECT_FALSE(m.WindowClosing) << width;
    EXPECT_LT(m.WindowSprite.X, -width) << width;
    EXPECT_GE(m.WindowSprite.X, -width - 4) << width;
    // And the next one comes in to the same resting place.
    const int rest = -10 - width + 4 * ((40 + width + 3) / 4);
    m.WindowIn = true;
    run.s.frame(300);
    EXPECT_EQ(m.WindowSprite.X, rest) << width;
  }
}

// Stacked tabs from SectionMask, hidden ones parked, caption of the hovered tab, ornaments.
TEST(FrameLoop, TabsStackFromTheSectionMask) {
  Stage s(1);
  Menu& m = s.m();
  m.BannerSprite.X = 35;
  m.SectionMask = QStringLiteral("01010000");
  DXDrawMouseMove(m, 259, 1);
  s.frame();
  EXPECT_EQ(m.TabSprites[0].Y, -100);
  EXPECT_EQ(m.TabCaptionSprites[0].Y, -100);
  EXPECT_EQ(m.TabSprites[1].Y, 40);
  EXPECT_EQ(m.TabSprites[3].Y, 70);
  EXPECT_EQ(m.TopSwipeSprite.X, 494 + 16);
  EXPECT_EQ(m.TopSwipeSprite.Y, 25);
  EXPECT_EQ(m.BotSwipeSprite.X, 494 + 16);
  EXPECT_EQ(m.BotSwipeSprite.Y, 70 + 30 - 2);
  // Pointer on tab 3: its caption stands left of it, 8 pixels off, half-way down less 5.
  DXDrawMouseMove(m, 500, 80);
  s.frame(2);
  EXPECT_EQ(m.HoverTarget, 3);
  const QImage& front = m.DXDraw.front();
  // ccap is 80 x 20, orange; drawn at X 488 - 8 - 80 = 400, Y 70 + 15 - 5 = 80.
  EXPECT_EQ(front.pixel(401, 81) & 0xFFFFFFu, 0xFF8000u);
  EXPECT_EQ(front.pixel(399, 81) & 0xFFFFFFu, 0x102030u);
  // While the pointer is on a thumbnail no tab is drawn.
  m.PointerOnFeature = true;
  m.TabSprites[1].Y = 0;
  s.frame();
  EXPECT_EQ(m.TabSprites[1].Y, 0);
}

TEST(FrameLoop, NoFeaturesNothingMoves) {
  Stage s(0);
  Menu& m = s.m();
  m.ScrollerAway = true;
  m.WindowIn = true;
  s.frame(50);
  EXPECT_EQ(m.WindowSprite.X, -311);
  EXPECT_EQ(m.HoverFeature, -1);
}

TEST(FrameLoop, DeceleratorGlidesToAStop) {
  const struct {
    int speed;
    std::vector<int> steps;
  } cases[] = {{3, {2, 1, 0, 0}}, {-2, {-1, 0, 0}}, {0, {0}}};
  for (const auto& c : cases) {
    Stage s(1);
    Menu& m = s.m();
    m.PointerOffStage = true;
    m.ScrollSpeed = c.speed;
    m.decellerator.enable();
    for (int expected : c.steps) {
      decelleratorTimer(m);
      EXPECT_EQ(m.ScrollSpeed, expected);
    }
    // At rest it switches itself off.
    EXPECT_FALSE(m.decellerator.enabled());
  }
  // Pointer back on the stage: the decelerator is not needed and does nothing.
  Stage s(1);
  s.m().ScrollSpeed = 5;
  s.m().decellerator.enable();
  decelleratorTimer(s.m());
  EXPECT_EQ(s.m().ScrollSpeed, 5);
  EXPECT_FALSE(s.m().decellerator.enabled());
}

// On the stepped clock: leaving the stage at speed 12, the row stops after 1.2 s.
TEST(FrameLoop, LeavingTheStageSlowsTheRowOnTheClock) {
  Stage s(2);
  Menu& m = s.m();
  DXDrawMouseMove(m, 259 + 12 * 15, 1);
  s.t->frames(1);
  EXPECT_EQ(m.ScrollSpeed, 12);
  PointerLeftStage(m);
  s.t->frames(1);
  EXPECT_TRUE(m.decellerator.enabled());
  s.t->ms(650);
  EXPECT_GE(m.ScrollSpeed, 5);
  EXPECT_LE(m.ScrollSpeed, 6);
  s.t->ms(700);
  EXPECT_EQ(m.ScrollSpeed, 0);
  DXDrawMouseMove(m, 0, 1);
  s.t->frames(1);
  EXPECT_FALSE(m.decellerator.enabled());
  EXPECT_EQ(m.ScrollSpeed, -17);
}

// Once the row stands still the frames rest, wherever the pointer is: in the still band, or
// off the stage (over the side panel, the bars or outside the window), where no decelerator
// is left to wake them.
TEST(FrameLoop, AStillRowLetsTheFramesRestWhereverThePointerIs) {
  const struct {
    const char* where;
    int x;  // the pointer's last place on the stage
    bool leaves;
  } cases[] = {{"in the still band", 259, false},
               {"left the stage at rest", 259, true},
               {"left the stage drifting", 259 + 6 * 15, true},
               {"left the stage drifting the other way", 259 - 9 * 15, true}};
  for (const auto& c : cases) {
    FixtureDisc disc;
    disc.makeMinimal(3);
    TestProgram t(disc.root());
    t.program->framesMayRest = true;
    t.start();
    DXDrawMouseMove(t.m, c.x, 1);
    t.scheduler.wakeFrames();
    t.frames(2);
    if (c.leaves) PointerLeftStage(t.m);
    t.scheduler.wakeFrames();
    t.ms(1500);  // a glide from speed 9 ends within 0.9 s
    EXPECT_EQ(t.m.ScrollSpeed, 0) << c.where;
    const auto ticked = t.scheduler.framesTicked();
    t.ms(3000);
    EXPECT_EQ(t.scheduler.framesTicked(), ticked) << c.where;
    EXPECT_FALSE(t.m.decellerator.enabled()) << c.where;
  }
}

TEST(FrameLoop, SidePanelRedrawnOnlyWhenDirty) {
  Stage s(1);
  Menu& m = s.m();
  const int before = m.DXDraw1.presentCount();
  m.PanelDirty = true;
  s.frame();
  EXPECT_FALSE(m.PanelDirty);
  // One flip per redraw, with the panel's own picture on the front.
  EXPECT_EQ(m.DXDraw1.presentCount(), before + 1);
  EXPECT_EQ(m.DXDraw1.front().pixel(120, 356) & 0xFFFFFFu, 0x203040u);
  s.frame();
  EXPECT_EQ(m.DXDraw1.presentCount(), before + 1);
  // A drawing area that cannot draw stops the whole tick.
  m.DXDraw.setCanDraw(false);
  const int stage = m.DXDraw.presentCount();
  s.frame();
  EXPECT_EQ(m.DXDraw.presentCount(), stage);
}

// A 16-bit BMP with the 5-5-5 layout, written pixel by pixel: rows bottom-up, padded to 4 bytes.
QByteArray bmp16(int w, int h, quint16 fill, quint16 corner) {
  const int stride = (w * 2 + 3) / 4 * 4;
  QByteArray bytes(14 + 40 + stride * h, '\0');
  auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, bytes.data() + at); };
  auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, bytes.data() + at); };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, quint32(bytes.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, quint32(w));
  put32(22, quint32(h));
  put16(26, 1);
  put16(28, 16);
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < w; ++x) {
      const int y = h - 1 - row;  // file rows run bottom-up
      put16(54 + row * stride + x * 2, (x == 0 && y == 0) ? corner : fill);
    }
  return bytes;
}

// One composed frame of a small disc: the grid behind, a colour-keyed thumbnail showing the
// grid through its key pixel, a 16-bit thumbnail whose fuchsia key matches the named colour.
TEST(FrameLoop, ComposedFramePixels) {
  Stage s(2, [](FixtureDisc& d) {
    // 0x7C1F is fuchsia in 5-5-5; 0x001F pure blue.
    d.writeBytes(QStringLiteral("Database/Images/ImageA0.bmp"), bmp16(60, 50, 0x001F, 0x7C1F));
  });
  Menu& m = s.m();
  EXPECT_EQ(m.ImageList.item(0).key(), 0xFF00FFu);
  s.still();
  s.frame();
  const QImage& front = m.DXDraw.front();
  ASSERT_EQ(s.T(0).X, 0);
  ASSERT_EQ(s.T(0).Y, 90);
  const struct {
    int x, y;
    QRgb colour;
  } cases[] = {
      {0, 90, 0x102030},                        // 16-bit thumbnail's key pixel: the grid shows through
      {1, 91, 0x0000FF},                        // its body, widened to full blue
      {59, 139, 0x0000FF},                      // its far corner
      {60, 90, 0x102030},                       // just right of it
      {80, 100, 0x102030},                      // 24-bit thumbnail's key pixel
      {81, 101, 0x0000FF}, {300, 5, 0x102030},  // the grid
  };
  for (const auto& c : cases) EXPECT_EQ(front.pixel(c.x, c.y) & 0xFFFFFFu, c.colour) << c.x << "," << c.y;
  // Under the pointer the second look is drawn, keyed the same way.
  DXDrawMouseMove(m, 30, 110);
  s.frame();  // speed -15 moves the row to -15 first
  ASSERT_EQ(s.T(0).X, -15);
  EXPECT_EQ(m.HoverFeature, 0);
  // The front picture is composed when asked for: asked again, it shows the new frame.
  EXPECT_EQ(m.DXDraw.front().pixel(25, 100) & 0xFFFFFFu, 0xFFFF00u);
}

TEST(FrameLoop, PlainGreyWithoutTheGridAndNoBackgroundSprites) {
  Stage s(1, [](FixtureDisc& d) {
    d.writeLines(QStringLiteral("Engine/Control/Default.txt"),
                 {QStringLiteral("*CDMUSIC"), QStringLiteral("yes"), QStringLiteral("*USEGRID"),
                  QStringLiteral("no")});
  });
  Menu& m = s.m();
  s.still();
  const SpriteRec& b = s.B(0);
  s.frame();
  EXPECT_EQ(m.DXDraw.front().pixel(b.X + 5, b.Y + 5) & 0xFFFFFFu, 0x808080u);
  EXPECT_EQ(m.DXDraw.front().pixel(517, 439) & 0xFFFFFFu, 0x808080u);
}

}  // namespace
}  // namespace vokt::test
