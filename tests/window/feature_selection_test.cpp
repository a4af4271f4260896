// SPDX-License-Identifier: GPL-3.0-or-later
// The road of one choice, run on the real program frame by frame and timer by timer: a press
// on a drifting thumbnail or a title on the side panel, the thumbnails falling away, the
// window coming in and coming to rest, its text panel, its sections, and its leaving.
#include "window/feature_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "launch/launcher.h"
#include "stage/frame_loop.h"
#include "stage/side_panel.h"
#include "support/test_program.h"

namespace vokt {
namespace {

using test::FixtureDisc;
using test::TestProgram;

const QString kNoneText = QStringLiteral("*NONE");
const char kKinds[] = "DUPSX";  // the side panel's categories, top to bottom

// Three features. Feature 1 has demos and a strategy guide, feature 2 maps and patches.
// Window.bmp is 301 wide, so a window starts at X -311 and comes to rest at 33; with three
// thumbnails it moves 12 pixels a frame.
class Road : public ::testing::Test {
 protected:
  Road() {
    disc.makeMinimal(3);
    disc.writeLines(
        QStringLiteral("Database/Control/featur1.txt"),
        FixtureDisc::featureLines(1, {{QStringLiteral("*Demo Path"), QStringLiteral("\"Big Demo\",big.exe")},
                                      {QStringLiteral("*StrategyGif"), QStringLiteral("guide,guide.htm")}}));
    disc.writeLines(
        QStringLiteral("Database/Control/featur2.txt"),
        FixtureDisc::featureLines(2, {{QStringLiteral("*MapsGif"), QStringLiteral("m1,m1.gif")},
                                      {QStringLiteral("*Patches Path"), QStringLiteral("p,p.exe")}}));
    t = std::make_unique<TestProgram>(disc.root());
    t->start();
    EXPECT_TRUE(t->errors.reports.isEmpty());
    for (int i = 0; i < 3; ++i) home.push_back(m().FeatureSprites[std::size_t(i)].Y);
  }
  Menu& m() { return t->m; }
  int windowX() { return m().WindowSprite.X; }
  SpriteRec& thumb(int i) { return m().FeatureSprites[std::size_t(i)]; }

  // The pointer where nothing of the window or the row is: speed 0, hover -1.
  void pointerAway() { DXDrawMouseMove(m(), 259, 5); }

  // Presses the stage as the user does: the press, then the click.
  void pressStage() {
    DXDrawMouseDown(m());
    DXDrawClick(m());
  }

  // Chooses an entry from the side panel: opens only its category and clicks its first row.
  void choose(const QString& entry) {
    const int k = int(std::strchr(kKinds, entry.front().toLatin1()) - kKinds);
    if (!m().l[std::size_t(k)].contains(entry)) m().l[std::size_t(k)].append(entry);
    m().PanelOpenMask = QStringLiteral("00000");
    m().PanelOpenMask[k] = u'1';
    RedrawSidePanel(m());
    const int row = int(m().screenlist.indexOf(entry));
    ASSERT_GE(row, 0);
    DXDraw1MouseDown(m(), row * 4 + 1);
    DXDraw1Click(m());
  }

  // Steps frames until the window has come to rest and `texter` has shown the panel.
  int framesUntilOpen(int limit = 200) {
    for (int n = 1; n <= limit; ++n) {
      t->frames(1);
      if (windowX() >= 30) {
        t->ms(1);
        return n;
      }
    }
    ADD_FAILURE() << "the window never arrived";
    return limit;
  }

  FixtureDisc disc;
  std::unique_ptr<TestProgram> t;
  std::vector<int> home;
};

// The whole road from a press on a thumbnail to a press on the empty stage:
//
//   press        frames 1..9        200 ms             ~29 frames           rest
//   thumbnail -> row falls 40/f  -> bouncer2 calls  -> window slides in  -> X 33, text panel
//                                   the window in      12 px a frame        at Top 359
TEST_F(Road, PressOnAThumbnail) {
  DXDrawMouseMove(m(), 110, 125);  // over thumbnail 1
  t->frames(1);
  ASSERT_EQ(m().HoverFeature, 1);
  EXPECT_EQ(m().HoverTarget, -1);

  DXDrawMouseDown(m());
  const std::int64_t pressedAt = t->scheduler.nowMs();
  EXPECT_EQ(m().BannerSprite.Image, &m().BannerList.item(1));
  EXPECT_TRUE(m().InitTextMode);
  EXPECT_EQ(m().fbox.at(1), QStringLiteral("Feature 1"));
  EXPECT_TRUE(m().ScrollerAway);
  EXPECT_TRUE(m().bouncer2.enabled());
  EXPECT_FALSE(m().WindowIn);
  EXPECT_EQ(m().SectionMask, QStringLiteral("10000100"));
  // The introduction waits in the hidden panel for the window.
  EXPECT_EQ(m().textbox2.lines, QStringList{QStringLiteral("Feature text 1")});
  EXPECT_FALSE(m().textbox2.visible);
  pointerAway();

  // Frame by frame: the row falls, then the window comes in.
  std::vector<int> xs;
  std::int64_t calledInAt = -1;
  while (windowX() < 30 && xs.size() < 200) {
    const int y1 = thumb(1).Y, y2 = thumb(2).Y;
    const bool wasIn = m().WindowIn;
    t->frames(1);
    if (!wasIn && m().WindowIn) calledInAt = t->scheduler.nowMs();
    // Thumbnail 1 falls while the first (already moved in this frame) and the last are above
    // twice the stage's height.
    if (thumb(0).Y < 2 * kStageHeight && y2 < 2 * kStageHeight) {
      EXPECT_EQ(thumb(1).Y, y1 + 40);
    } else {
      EXPECT_EQ(thumb(1).Y, y1);
    }
    EXPECT_FALSE(m().textbox2.visible) << "the panel waits for the window";
    xs.push_back(windowX());
  }
  ASSERT_GE(calledInAt, 0);
  EXPECT_GE(calledInAt - pressedAt, 200);
  EXPECT_LT(calledInAt - pressedAt, 200 + 17);
  EXPECT_FALSE(m().bouncer2.enabled());
  EXPECT_TRUE(m().ScrollerAway);
  EXPECT_GE(thumb(0).Y, kStageHeight);

  // The window moved 12 pixels a frame from its place off stage and rests at 33.
  const auto firstMove = std::find_if(xs.begin(), xs.end(), [](int x) { return x != -311; });
  ASSERT_NE(firstMove, xs.end());
  std::vector<int> slide(firstMove, xs.end());
  std::vector<int> expected;
  for (int x = -299; x < 30; x += 12) expected.push_back(x);
  expected.push_back(33);
  EXPECT_EQ(slide, expected);
  EXPECT_EQ(m().FeatureImageSprite.X, 33);

  // Arrival: the introduction is asked for once, and `texter` puts the panel up.
  EXPECT_TRUE(m().WindowTextShown);
  EXPECT_TRUE(m().texter.enabled());
  t->ms(1);
  EXPECT_TRUE(m().textbox2.visible);
  EXPECT_EQ(m().textbox2.top, 359);
  EXPECT_FALSE(m().textbox2.scrollBar);
  EXPECT_EQ(m().textbox2.lines, QStringList{QStringLiteral("Feature text 1")});
  EXPECT_EQ(m().Imagelist3.item(9).picture().size(), QSize(320, 240));

  // The banner follows, and the tabs stack from Y 40 between their ornaments.
  t->frames(12);
  EXPECT_GE(m().BannerSprite.X, 35);
  EXPECT_EQ(m().TabSprites[0].Y, 40);
  EXPECT_EQ(m().TabSprites[5].Y, 70);
  for (int k : {1, 2, 3, 4, 6, 7}) EXPECT_EQ(m().TabSprites[std::size_t(k)].Y, -100) << k;
  EXPECT_EQ(m().TopSwipeSprite.Y, 25);
  EXPECT_EQ(m().BotSwipeSprite.Y, 98);

  // A press on the demos tab opens its section; the launcher follows 100 ms later.
  DXDrawMouseMove(m(), m().TabSprites[0].X + 10, 55);
  t->frames(1);
  ASSERT_EQ(m().HoverTarget, 0);
  pressStage();
  EXPECT_EQ(m().textbox2.lines, QStringList{QStringLiteral("Demo text 1")});
  EXPECT_EQ(m().maps.caption, QStringLiteral("Demo Launcher"));
  EXPECT_EQ(m().maps.ListBox1, QStringList{QStringLiteral("Big Demo")});
  EXPECT_TRUE(m().mapztimer.enabled());
  EXPECT_TRUE(m().WindowIn);  // a tab does not close the window
  t->ms(100);
  EXPECT_TRUE(t->ports.calls.contains(QStringLiteral("openLauncher")));
  // The launcher window's own events: shown, then activated; a press on the stage closes it.
  launcherShown(m());
  launcherActivated(m());
  pressStage();
  launcherClosed(m());
  EXPECT_TRUE(t->ports.calls.contains(QStringLiteral("closeLauncher")));
  EXPECT_FALSE(t->ports.launcherShown);

  // That press also sent the window away: the panel is gone and emptied, the row comes back.
  EXPECT_TRUE(m().WindowClosing);
  EXPECT_FALSE(m().WindowIn);
  EXPECT_FALSE(m().ScrollerAway);
  EXPECT_FALSE(m().textbox2.visible);
  EXPECT_EQ(m().textbox2.top, -200);
  EXPECT_TRUE(m().textbox2.lines.isEmpty());
  EXPECT_FALSE(m().bouncer2.enabled()) << "the launcher was active: no window is called in again";

  pointerAway();
  for (int n = 0; n < 60; ++n) {
    t->frames(1);
    for (int i = 0; i < 3; ++i)
      EXPECT_GE(thumb(i).Y, home[std::size_t(i)]) << "thumbnail " << i << " overshot";
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(thumb(i).Y, home[std::size_t(i)]) << "thumbnail " << i;
  EXPECT_FALSE(m().WindowClosing);
  EXPECT_LT(windowX(), -m().WindowSprite.width());
  EXPECT_FALSE(m().WindowIn);
  EXPECT_TRUE(t->errors.reports.isEmpty());
}

// A press on the empty stage closes only a window that stands open; the feature picture
// closes it while any of it is on the stage.
TEST_F(Road, PressesOnTheStageWhileTheWindowComesIn) {
  DXDrawMouseMove(m(), 110, 125);
  t->frames(1);
  DXDrawMouseDown(m());
  pointerAway();
  while (windowX() < -100) t->frames(1);
  ASSERT_LT(windowX(), 30);

  t->frames(1);
  ASSERT_EQ(m().HoverTarget, -1);
  pressStage();  // empty stage, window still coming in
  EXPECT_TRUE(m().WindowIn);
  EXPECT_FALSE(m().WindowClosing);
  EXPECT_TRUE(m().ScrollerAway);

  // A press on the feature picture while the window comes in leaves it coming: it cannot be
  // sent out before it has arrived, and bringing the row back would strand it on the stage.
  while (windowX() < 0) t->frames(1);
  DXDrawMouseMove(m(), m().FeatureImageSprite.X + 100, m().FeatureImageSprite.Y + 100);
  t->frames(1);
  ASSERT_EQ(m().HoverTarget, 104);
  ASSERT_LT(windowX(), 30);
  pressStage();
  EXPECT_TRUE(m().ScrollerAway);
  EXPECT_TRUE(m().WindowIn);
  EXPECT_FALSE(m().bouncer2.enabled());

  pointerAway();
  t->frames(60);
  EXPECT_GE(windowX(), 30);
  EXPECT_LE(windowX(), 33);
  // Now open, the same press sends it out and brings the row home.
  DXDrawMouseMove(m(), m().FeatureImageSprite.X + 100, m().FeatureImageSprite.Y + 100);
  t->frames(1);
  ASSERT_EQ(m().HoverTarget, 104);
  pressStage();
  EXPECT_TRUE(m().WindowClosing);
  EXPECT_FALSE(m().ScrollerAway);
  pointerAway();
  t->frames(200);
  EXPECT_LT(windowX(), -m().WindowSprite.width());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(thumb(i).Y, home[std::size_t(i)]);
}

TEST_F(Road, ChoiceFromTheSidePanel) {
  choose(QStringLiteral("D01Feature 1"));
  EXPECT_EQ(m().FeatureKindCode, QStringLiteral("D01Feature 1"));
  EXPECT_EQ(m().SelectedFeature, 1);
  EXPECT_TRUE(m().bouncer.enabled());
  EXPECT_FALSE(m().ScrollerAway);
  EXPECT_TRUE(t->ports.calls.isEmpty());

  // bouncer: 500 ms after the click.
  t->ms(499);
  EXPECT_FALSE(m().WindowIn);
  t->ms(1);
  EXPECT_FALSE(m().bouncer.enabled());
  EXPECT_TRUE(m().WindowIn);
  EXPECT_TRUE(m().ScrollerAway);
  EXPECT_FALSE(m().InitTextMode);
  EXPECT_EQ(m().BannerSprite.Image, &m().BannerList.item(1));
  EXPECT_EQ(m().textbox2.lines, QStringList{QStringLiteral("Demo text 1")});
  EXPECT_EQ(m().PendingSectionTab, 0);
  EXPECT_TRUE(m().tabber.enabled());

  // tabber: 400 ms later the demos launcher is filled and waits for the window.
  t->ms(400);
  EXPECT_FALSE(m().tabber.enabled());
  EXPECT_EQ(m().PendingSectionTab, -1);
  EXPECT_EQ(m().maps.caption, QStringLiteral("Demo Launcher"));
  EXPECT_TRUE(m().mapztimer.enabled());
  EXPECT_LT(windowX(), 30);
  EXPECT_FALSE(t->ports.calls.contains(QStringLiteral("openLauncher")));

  framesUntilOpen();
  EXPECT_EQ(windowX(), 33);
  EXPECT_TRUE(m().textbox2.visible);
  // The arrival asks only for the picture: the demo text stays.
  EXPECT_EQ(m().textbox2.lines, QStringList{QStringLiteral("Demo text 1")});
  t->ms(100);
  EXPECT_TRUE(t->ports.calls.contains(QStringLiteral("openLauncher")));
  EXPECT_TRUE(t->errors.reports.isEmpty());
}

// What each kind of entry opens with, once its window has arrived.
TEST_F(Road, EachKindOpensItsOwnSection) {
  const struct {
    const char* entry;
    bool initMode;  // before the choice
    const char* text;
    int pending;  // -2: no section follows
    bool initModeAfter;
  } cases[] = {
      // Introduction mode still set: the arrival's introduction replaces the strategy text.
      {"S01Feature 1", true, "Feature text 1", 5, true},
      {"S01Feature 1", false, "Strategy text 1", 5, false},
      {"U02Feature 2", true, "Patches text 2", 1, false},
      {"U01Feature 1", true, "Feature text 1", -2, false},  // neither patches nor tools
      {"X02Feature 2", true, "Maps text 2", -2, false},     // no AV movie: the maps text
      {"P00Feature 0", false, "Feature text 0", -2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    t = std::make_unique<TestProgram>(disc.root());
    t->start();
    m().InitTextMode = c.initMode;
    choose(QString::fromLatin1(c.entry));
    t->ms(500);
    ASSERT_TRUE(m().WindowIn);
    EXPECT_EQ(m().tabber.enabled(), c.pending != -2);
    if (c.pending != -2) {
      EXPECT_EQ(m().PendingSectionTab, c.pending);
    }
    framesUntilOpen();
    EXPECT_TRUE(m().textbox2.visible);
    EXPECT_EQ(m().textbox2.lines, QStringList{QString::fromLatin1(c.text)});
    EXPECT_EQ(m().InitTextMode, c.initModeAfter);
    EXPECT_TRUE(t->errors.reports.isEmpty());
  }
}

// A new choice while the window is still coming in: the window comes on and stays open, and
// the chosen feature comes in only after this window has been sent out.
TEST_F(Road, ChoiceWhileAWindowComesIn) {
  DXDrawMouseMove(m(), 110, 125);
  t->frames(1);
  DXDrawMouseDown(m());
  pointerAway();
  while (windowX() < -9) t->frames(1);
  ASSERT_LT(windowX(), 30);

  choose(QStringLiteral("X02Feature 2"));
  EXPECT_TRUE(m().bouncer2.enabled());
  EXPECT_TRUE(m().bouncer.enabled());
  EXPECT_TRUE(m().WindowIn);
  EXPECT_FALSE(m().WindowClosing);

  framesUntilOpen();
  t->ms(1000);
  EXPECT_EQ(windowX(), 33);
  EXPECT_TRUE(m().WindowIn);
  EXPECT_TRUE(m().bouncer2.enabled());
  EXPECT_TRUE(m().bouncer.enabled());
  EXPECT_EQ(m().BannerSprite.Image, &m().BannerList.item(1));

  // Sent out by a press on the stage. `bouncer2` polls more often than `bouncer` and finds
  // the window gone first: it calls a window in with the record now loaded (feature 2) but
  // leaves the banner as it was, and `bouncer` goes on waiting for that window to leave.
  pressStage();
  EXPECT_TRUE(m().WindowClosing);
  for (int n = 0; n < 120 && (m().bouncer2.enabled() || windowX() < 30); ++n) t->frames(1);
  EXPECT_FALSE(m().bouncer2.enabled());
  EXPECT_EQ(windowX(), 33);
  EXPECT_EQ(m().SectionMask, QStringLiteral("01010000"));
  EXPECT_EQ(m().BannerSprite.Image, &m().BannerList.item(1));
  EXPECT_TRUE(m().bouncer.enabled());

  // Sent out once more, the chosen entry finally comes in as the side panel asked for it.
  t->frames(1);
  pressStage();
  for (int n = 0; n < 120 && (m().bouncer.enabled() || windowX() < 30); ++n) t->frames(1);
  EXPECT_FALSE(m().bouncer.enabled());
  EXPECT_EQ(windowX(), 33);
  EXPECT_EQ(m().BannerSprite.Image, &m().BannerList.item(2));
  t->ms(1);
  EXPECT_EQ(m().textbox2.lines, QStringList{QStringLiteral("Maps text 2")});
  EXPECT_TRUE(t->errors.reports.isEmpty());
}

TEST_F(Road, AThumbnailWithoutAFeatureFileOnlyChangesTheBanner) {
  disc.remove(QStringLiteral("Database/Control/featur1.txt"));
  m().InitTextMode = false;
  DXDrawMouseMove(m(), 110, 125);
  t->frames(1);
  DXDrawMouseDown(m());
  EXPECT_EQ(m().BannerSprite.Image, &m().BannerList.item(1));
  EXPECT_TRUE(m().InitTextMode);
  EXPECT_TRUE(m().fbox.isEmpty());
  EXPECT_FALSE(m().ScrollerAway);
  EXPECT_FALSE(m().bouncer2.enabled());
}

// An empty feature file counts as a missing one, whichever way it is chosen: nothing is
// called in, no window comes with the last feature's picture, and the record last read stays.
TEST_F(Road, AnEmptyFeatureFileCallsNothingIn) {
  const QStringList earlier = FixtureDisc::featureLines(2);
  for (const char* content : {"", "\r\n \r\n\t\r\n"}) {
    for (const bool byThumbnail : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << (byThumbnail ? "thumbnail " : "side panel ") << std::strlen(content));
      disc.write(QStringLiteral("Database/Control/featur1.txt"), QString::fromLatin1(content));
      m().fbox = earlier;
      if (byThumbnail) {
        DXDrawMouseMove(m(), thumb(1).X + 40, thumb(1).Y + 25);
        t->frames(1);
        ASSERT_EQ(m().HoverFeature, 1);
        DXDrawMouseDown(m());
      } else {
        choose(QStringLiteral("D01Feature 1"));
      }
      pointerAway();
      t->ms(1000);
      EXPECT_EQ(m().fbox, earlier);
      EXPECT_FALSE(m().ScrollerAway);
      EXPECT_FALSE(m().WindowIn);
      EXPECT_FALSE(m().bouncer.enabled());
      EXPECT_FALSE(m().bouncer2.enabled());
      EXPECT_LT(windowX(), -300);
      EXPECT_TRUE(t->errors.reports.isEmpty());
    }
  }
}

// Before any feature was chosen every tab stands at Y 0, so the stage's top-right corner
// reports tab codes; such a press has no record to open and does nothing.
TEST_F(Road, ATabPressBeforeAnyChoiceDoesNothing) {
  DXDrawMouseMove(m(), 510, 10);
  t->frames(1);
  ASSERT_GE(m().HoverTarget, 0);
  ASSERT_LE(m().HoverTarget, 7);
  pressStage();
  EXPECT_TRUE(t->ports.calls.isEmpty());
  EXPECT_FALSE(m().mapztimer.enabled());
  EXPECT_TRUE(t->errors.reports.isEmpty());
}

}  // namespace
}  // namespace vokt
