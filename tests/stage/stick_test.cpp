// SPDX-License-Identifier: GPL-3.0-or-later
// The game controller's stick on the row: its deflection as the pointer's speeds, the dead
// zone, and a held stick steering the row with the highlight on the thumbnail at the middle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "stage/frame_loop.h"
#include "stage/keyboard.h"
#include "stage/menu_actions.h"
#include "support/test_program.h"

namespace vokt::test {
namespace {

TEST(Stick, DeflectionGivesThePointersSpeeds) {
  const struct {
    int deflection, speed;
  } cases[] = {{0, 0},      {kStickDeadZone, 0}, {-kStickDeadZone, 0}, {kStickDeadZone + 1, 0},
               {9434, 0},   {9435, 1},           {-9435, -1},          {16000, 5},
               {20000, 8},  {23170, 10},         {-23170, -10},        {30000, 15},
               {32767, 17}, {-32768, -17}};
  for (const auto& c : cases) EXPECT_EQ(StickSpeed(c.deflection), c.speed) << c.deflection;

  // Across its whole travel it gives every speed the pointer gives, and no other, never
  // slower for a stick pushed further.
  std::set<int> stick;
  int previous = StickSpeed(-32768);
  for (int d = -32768; d <= 32767; ++d) {
    const int speed = StickSpeed(d);
    ASSERT_GE(speed, previous) << d;
    previous = speed;
    stick.insert(speed);
  }
  std::set<int> pointer;
  for (int x = 0; x < kStageWidth; ++x) pointer.insert((x - kStageWidth / 2) / 15);
  EXPECT_EQ(stick, pointer);
}

// Where a list is walked by the stick (the shelf), its larger deflection beyond the dead zone
// names the arrow; a tie goes sideways, as the list's rows run.
TEST(Stick, DeflectionAsAnArrow) {
  const struct {
    int x, y;
    MenuAction arrow;
  } cases[] = {{0, 0, MenuAction::None},
               {kStickDeadZone, -kStickDeadZone, MenuAction::None},
               {kStickDeadZone + 1, 0, MenuAction::Right},
               {-32768, 0, MenuAction::Left},
               {0, 32767, MenuAction::Down},
               {0, -32768, MenuAction::Up},
               {20000, -25000, MenuAction::Up},
               {-25000, 20000, MenuAction::Left},
               {23170, 23170, MenuAction::Right},
               {3000, 9000, MenuAction::Down}};
  for (const auto& c : cases) EXPECT_EQ(StickArrow(c.x, c.y), c.arrow) << c.x << "," << c.y;
}

// Held, the stick sets the speed as the pointer would (also over the keys' highlight, which it
// moves to the thumbnail at the middle); let go, that thumbnail drifts to the middle and the
// row rests there.
TEST(Stick, HeldItSteersTheRowLetGoTheRowRestsAtTheMiddle) {
  FixtureDisc disc;
  disc.makeMinimal(6);
  TestProgram t(disc.root());
  t.start();
  Menu& m = t.m;
  ASSERT_TRUE(KeyPress(m, Qt::Key_Right));
  m.stick = {true, StickSpeed(-32768)};
  for (int n = 0; n < 30; ++n) {
    // The frame takes the thumbnail nearest the middle as it finds the row, then moves it.
    const int middle = ThumbnailNearestMiddle(m);
    t.frames(1);
    EXPECT_EQ(m.ScrollSpeed, -17);
    EXPECT_TRUE(m.keys.active);
    EXPECT_EQ(m.keys.thumbnail, middle);
    EXPECT_EQ(m.HoverFeature, middle);
  }
  m.stick = {};
  t.frames(300);
  const int chosen = m.keys.thumbnail;
  const SpriteRec& thumb = m.FeatureSprites[std::size_t(chosen)];
  EXPECT_LT(std::abs(thumb.X + thumb.width() / 2 - kStageWidth / 2), 15);
  EXPECT_EQ(m.ScrollSpeed, 0);
  // The stick does not steer a row that has fallen away under a window.
  ASSERT_TRUE(Act(m, MenuAction::Open));
  m.stick = {true, 17};
  t.frames(1);
  EXPECT_TRUE(m.ScrollerAway);
  EXPECT_EQ(m.keys.thumbnail, chosen);
}

}  // namespace
}  // namespace vokt::test
