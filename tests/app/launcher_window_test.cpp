// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/launcher/launcher_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <vector>

#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "base/picture/pixel_scale.h"
#include "base/scheduler.h"
#include "launch/launcher.h"
#include "stage/menu_ports.h"
#include "stage/side_panel.h"
#include "stage/stage_state.h"
#include "support/fixture_disc.h"
#include "support/mouse.h"
#include "support/window_ports.h"
#include "window/feature_selection.h"

namespace vokt::test {
namespace {

QStringList lines(const std::vector<const char*>& items) {
  QStringList result;
  for (const char* item : items) result << QString::fromUtf8(item);
  return result;
}

// A menu whose feature window has arrived, a main window at (100, 50) on the screen and the
// launcher placed from it. The fade takes no time unless a test says otherwise.
struct LauncherFixture {
  LauncherFixture() : paths(disc.root()), m(scheduler, paths, errors, ports), window(m, &anchor) {
    disc.writeBmp(QStringLiteral("Engine/Images/shellbg.bmp"), 337, 249, 0x202020);
    anchor.setGeometry(100, 50, 639, 482);
    anchor.show();
    ports.window = &window;
    window.setFadeDurationMs(0);
    setPicture(320, 240);
    m.FeatureImageSprite.X = 40;
    m.FeatureImageSprite.Y = 31;
    m.WindowSprite.X = 33;
    scheduler.setActive(true);
    m.setDXTimerEnabled(true);
  }

  void setPicture(int w, int h) {
    ImageItem& item = m.Imagelist3.item(9);
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(QColor(0, 160, 0));
    item.setPicture(picture);
    item.restore();
    m.FeatureImageSprite.Image = &item;
  }

  // Names and targets in the launcher's two lists.
  void entries(int names, int targets) {
    m.maps.ListBox1.clear();
    m.maps.ListBox2.clear();
    for (int i = 0; i < names; ++i) m.maps.ListBox1 << QStringLiteral("Entry %1").arg(i + 1);
    for (int i = 0; i < targets; ++i) m.maps.ListBox2 << QStringLiteral("http://example.com/%1").arg(i + 1);
  }

  // The opening timer finds the window arrived; the fade ends and the buttons come up.
  void open() {
    m.mapztimer.enable();
    mapztimerTimer(m);
    window.finishFade();
    window.Timer1Timer();
  }

  // What the entry buttons show, "-" for a hidden one, then MORE and BACK when shown.
  QStringList shown() const {
    QStringList result;
    for (int k = 1; k <= kLauncherButtons; ++k) {
      const QPushButton* button = window.launchButton(k);
      result << (button->isHidden() ? QStringLiteral("-") : button->text());
    }
    if (!window.moreButton()->isHidden()) result << QStringLiteral("MORE");
    if (!window.backButton()->isHidden()) result << QStringLiteral("BACK");
    return result;
  }

  QStringList opened() const { return ports.calls.filter(QStringLiteral("shellOpen")); }

  FixtureDisc disc;
  DiscPaths paths;
  Scheduler scheduler;
  RecordingErrorSink errors;
  WindowPorts ports;
  Menu m;
  QWidget anchor;
  LauncherWindow window;
};

TEST(Launcher, OpensOnlyOnceTheFeatureWindowHasArrived) {
  LauncherFixture f;
  f.entries(1, 1);
  f.m.WindowSprite.X = 29;
  f.m.mapztimer.enable();
  mapztimerTimer(f.m);
  EXPECT_TRUE(f.m.mapztimer.enabled());
  EXPECT_TRUE(f.m.DXTimerEnabled());
  EXPECT_FALSE(f.window.showing());
  EXPECT_TRUE(f.ports.calls.isEmpty());

  f.m.WindowSprite.X = 30;
  mapztimerTimer(f.m);
  EXPECT_FALSE(f.m.mapztimer.enabled());
  EXPECT_FALSE(f.m.DXTimerEnabled());
  EXPECT_TRUE(f.window.showing());
  EXPECT_EQ(f.ports.calls, QStringList{QStringLiteral("openLauncher")});
}

// The window covers the feature picture exactly: the stage's left edge (121) plus the
// sprite's place plus the 8/7 the frame loop draws the picture at, through screen coordinates.
TEST(Launcher, LiesExactlyOverTheFeaturePicture) {
  for (const QSize picture : {QSize(320, 240), QSize(105, 105)}) {
    LauncherFixture f;
    ASSERT_EQ(f.anchor.mapToGlobal(QPoint(0, 0)), QPoint(100, 50));
    f.setPicture(picture.width(), picture.height());
    f.entries(3, 3);
    f.open();
    EXPECT_EQ(f.window.geometry(), QRect(QPoint(100 + 121 + 40 + 8, 50 + 31 + 7), picture))
        << picture.width();
    // The buttons keep their size; a small picture simply cuts them off.
    EXPECT_EQ(f.window.launchButton(1)->geometry(), QRect(8, 32, 295, 57));
    EXPECT_EQ(f.window.launchButton(3)->geometry(), QRect(8, 144, 295, 57));
  }
}

// Over a main window showing its scene twice its size, 30 and 20 pixels in from the window's
// corner, the launcher is twice its size over the picture shown there, its buttons too, and
// they stay so when it pages on.
TEST(Launcher, ShownLargerLiesOverThePictureShownLarger) {
  LauncherFixture f;
  f.window.setScale(2, QPoint(30, 20));
  f.entries(7, 7);
  f.open();
  EXPECT_EQ(f.window.geometry(),
            QRect(QPoint(100 + 30 + (121 + 40 + 8) * 2, 50 + 20 + (31 + 7) * 2), QSize(640, 480)));
  EXPECT_EQ(f.window.launchButton(1)->geometry(), QRect(16, 64, 590, 114));
  EXPECT_EQ(f.window.moreButton()->geometry(), QRect(448, 406, 150, 34));
  f.window.moreButton()->click();
  EXPECT_EQ(f.window.launchButton(3)->geometry(), QRect(16, 288, 590, 114));
  EXPECT_EQ(f.window.launchButton(1)->iconSize(), QSize(102, 102));
  EXPECT_EQ(f.window.launchButton(1)->font().pixelSize(), 32);

  // Back at 1x while it is open (the reader left full screen), it lies over the picture again.
  f.window.setScale(1, QPoint());
  EXPECT_EQ(f.window.geometry(), QRect(QPoint(100 + 121 + 40 + 8, 50 + 31 + 7), QSize(320, 240)));
  EXPECT_EQ(f.window.launchButton(3)->geometry(), QRect(8, 144, 295, 57));
}

// MORE and BACK leave the sample disc's hint line ("Click a file to start it. Press the stage
// to close.") showing, and the last entry button too, at every factor.
TEST(Launcher, MoreAndBackLeaveTheHintLineAndTheButtonsShowing) {
  const QImage background(QStringLiteral(VOKT_SOURCE_DIR "/disc/Engine/Images/shellbg.bmp"));
  ASSERT_FALSE(background.isNull());
  // The hint's light blue lettering, in the picture's lower part.
  QRect hint;
  for (int y = background.height() / 2; y < background.height(); ++y)
    for (int x = 0; x < background.width(); ++x)
      if (qBlue(background.pixel(x, y)) > 120 &&
          qBlue(background.pixel(x, y)) - qRed(background.pixel(x, y)) > 40)
        hint |= QRect(x, y, 1, 1);
  ASSERT_FALSE(hint.isEmpty()) << "the sample disc's launcher carries its hint line";
  LauncherFixture f;
  f.entries(7, 7);
  for (const int scale : {1, 2, 3}) {
    f.window.setScale(scale, QPoint());
    for (QPushButton* button : {f.window.moreButton(), f.window.backButton()}) {
      const QRect at = button->geometry();
      EXPECT_FALSE(at.intersects(shownRect(hint, scale))) << button->text().toStdString() << " x" << scale;
      EXPECT_FALSE(at.intersects(f.window.launchButton(3)->geometry())) << button->text().toStdString();
    }
  }
}

TEST(Launcher, WithoutAWindowToShowTheStageRunsOn) {
  // No launcher connected at all.
  {
    FixtureDisc disc;
    DiscPaths paths(disc.root());
    Scheduler scheduler;
    RecordingErrorSink errors;
    MenuPorts silent;
    Menu m(scheduler, paths, errors, silent);
    m.WindowSprite.X = 33;
    m.setDXTimerEnabled(true);
    m.mapztimer.enable();
    mapztimerTimer(m);
    EXPECT_FALSE(m.mapztimer.enabled());
    EXPECT_TRUE(m.DXTimerEnabled());
  }
  // No feature picture to lay the window over.
  LauncherFixture f;
  f.entries(2, 2);
  f.m.Imagelist3.item(9).setPicture(QImage());
  f.open();
  EXPECT_FALSE(f.window.showing());
  EXPECT_TRUE(f.m.DXTimerEnabled());
  EXPECT_FALSE(f.m.mapztimer.enabled());
}

TEST(Launcher, ShowsAButtonPerEntryUpToThree) {
  struct Case {
    int entries;
    std::vector<const char*> shown;
  };
  const Case cases[] = {
      {0, {"-", "-", "-"}},
      {1, {"Entry 1", "-", "-"}},
      {2, {"Entry 1", "Entry 2", "-"}},
      // Exactly three: no further page, so no MORE.
      {3, {"Entry 1", "Entry 2", "Entry 3"}},
      {4, {"Entry 1", "Entry 2", "Entry 3", "MORE"}},
  };
  for (const Case& c : cases) {
    LauncherFixture f;
    f.entries(c.entries, c.entries);
    f.open();
    EXPECT_EQ(f.shown(), lines(c.shown)) << c.entries;
  }
  LauncherFixture f;
  f.entries(1, 1);
  f.open();
  const QPushButton* button = f.window.launchButton(1);
  EXPECT_TRUE(button->font().bold());
  EXPECT_EQ(button->font().pixelSize(), 16);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->iconSize(), QSize(51, 51));
  EXPECT_EQ(LauncherWindow::buttonIcon().size(), QSize(51, 51));
}

// Seven entries: MORE pages on by three, BACK pages back, and every entry can be launched.
TEST(Launcher, PagesThroughSevenEntries) {
  LauncherFixture f;
  f.entries(7, 7);
  f.open();
  const QStringList first = lines({"Entry 1", "Entry 2", "Entry 3", "MORE"});
  const QStringList second = lines({"Entry 4", "Entry 5", "Entry 6", "MORE", "BACK"});
  const QStringList third = lines({"Entry 7", "-", "-", "BACK"});
  EXPECT_EQ(f.shown(), first);
  f.window.moreButton()->click();
  EXPECT_EQ(f.shown(), second);
  f.window.moreButton()->click();
  EXPECT_EQ(f.shown(), third);
  f.window.backButton()->click();
  EXPECT_EQ(f.shown(), second);
  f.window.backButton()->click();
  EXPECT_EQ(f.shown(), first);

  for (int page = 0; page < 3; ++page) {
    for (int k = 1; k <= kLauncherButtons; ++k)
      if (!f.window.launchButton(k)->isHidden()) f.window.launchButton(k)->click();
    if (!f.window.moreButton()->isHidden()) f.window.moreButton()->click();
  }
  QStringList expected;
  for (int i = 1; i <= 7; ++i) expected << QStringLiteral("shellOpen http://example.com/%1").arg(i);
  EXPECT_EQ(f.opened(), expected);

  // A new opening starts on the first page again.
  f.ports.closeLauncher();
  f.open();
  EXPECT_EQ(f.shown(), first);
}

TEST(Launcher, NameWithoutTargetGetsADisabledButton) {
  LauncherFixture f;
  f.entries(3, 2);
  f.open();
  EXPECT_EQ(f.shown(), lines({"Entry 1", "Entry 2", "Entry 3"}));
  EXPECT_TRUE(f.window.launchButton(2)->isEnabled());
  EXPECT_FALSE(f.window.launchButton(3)->isEnabled());
  launchEntry(f.m, 2);
  EXPECT_TRUE(f.opened().isEmpty());
}

TEST(Launcher, PressingAButtonTwiceLaunchesTwiceAndLeavesTheWindowOpen) {
  LauncherFixture f;
  f.entries(3, 3);
  f.open();
  f.window.launchButton(2)->click();
  f.window.launchButton(2)->click();
  EXPECT_EQ(f.opened(), QStringList(2, QStringLiteral("shellOpen http://example.com/2")));
  EXPECT_TRUE(f.window.showing());
  EXPECT_FALSE(f.m.DXTimerEnabled());
}

// A double click on a button is one click: the entry starts once, and a double click on MORE
// turns one page.
TEST(Launcher, ADoubleClickOnAButtonIsOneClick) {
  LauncherFixture f;
  f.entries(7, 7);
  f.open();
  const auto doubleClick = [](QPushButton* button) {
    clickWith(button, Qt::LeftButton, QPointF(10, 10), QPointF(10, 10), true);
  };
  doubleClick(f.window.launchButton(2));
  EXPECT_EQ(f.opened(), QStringList{QStringLiteral("shellOpen http://example.com/2")});
  doubleClick(f.window.moreButton());
  EXPECT_EQ(f.window.page(), 1);
}

TEST(Launcher, LaunchButtonStartsTheFirstEntryAndCloses) {
  LauncherFixture f;
  f.entries(2, 2);
  f.open();
  f.window.launchFirstButton()->click();
  EXPECT_EQ(f.opened(), QStringList{QStringLiteral("shellOpen http://example.com/1")});
  EXPECT_FALSE(f.window.showing());
  EXPECT_TRUE(f.m.DXTimerEnabled());
}

// The stage and the side panel both put the launcher away through its close operation.
TEST(Launcher, ClosingRestartsTheStageAndClearsTheCaptions) {
  LauncherFixture f;
  f.entries(2, 2);
  f.open();
  ASSERT_FALSE(f.m.DXTimerEnabled());
  ASSERT_TRUE(f.m.ports.launcherVisible());
  f.m.ports.closeLauncher();
  EXPECT_FALSE(f.m.ports.launcherVisible());
  EXPECT_TRUE(f.m.DXTimerEnabled());
  // The frame timer really ticks again.
  const auto before = f.scheduler.framesTicked();
  f.scheduler.stepFrames(3);
  EXPECT_GE(f.scheduler.framesTicked(), before + 3);
  // Buttons keep their visibility until the next fade has ended, without captions.
  EXPECT_EQ(f.shown(), lines({"", "", "-"}));

  // Opened again, the buttons come back captioned.
  f.open();
  EXPECT_EQ(f.shown(), lines({"Entry 1", "Entry 2", "-"}));
}

// A press on the stage while the launcher is up: the launcher goes, the stage moves again and,
// the hover codes being -1 with the window arrived, the window is sent out too.
TEST(Launcher, PressOnTheStageClosesItAndRestartsTheStage) {
  LauncherFixture f;
  f.entries(2, 2);
  f.open();
  f.m.WindowIn = true;
  f.m.StageClickFlag = false;
  ASSERT_EQ(f.m.HoverTarget, -1);
  DXDrawMouseDown(f.m);
  DXDrawClick(f.m);
  EXPECT_FALSE(f.window.showing());
  EXPECT_TRUE(f.m.DXTimerEnabled());
  EXPECT_TRUE(f.m.WindowClosing);
  EXPECT_FALSE(f.m.WindowIn);
  EXPECT_FALSE(f.m.mapztimer.enabled());

  // The click alone (its own handler) does the same for the launcher.
  f.open();
  f.m.bouncer2.enable();
  DXDrawClick(f.m);
  EXPECT_FALSE(f.window.showing());
  EXPECT_TRUE(f.m.DXTimerEnabled());
  EXPECT_TRUE(f.m.StageClickFlag);
  EXPECT_FALSE(f.m.bouncer2.enabled());
}

TEST(Launcher, ClickOnTheSidePanelClosesItAndRestartsTheStage) {
  LauncherFixture f;
  f.entries(2, 2);
  ResetPanelRows(f.m);
  f.open();
  ASSERT_FALSE(f.m.DXTimerEnabled());
  // Row 0 holds nothing: the launcher goes all the same.
  DXDraw1MouseDown(f.m, 2);
  DXDraw1Click(f.m);
  EXPECT_FALSE(f.window.showing());
  EXPECT_TRUE(f.m.DXTimerEnabled());
  EXPECT_EQ(f.ports.calls.filter(QStringLiteral("closeLauncher")).size(), 1);
}

TEST(Launcher, ShowingClearsHoverCodesAndActivationSetsTheStageClickFlag) {
  LauncherFixture f;
  f.entries(1, 1);
  f.m.HoverTarget = 3;
  f.m.HoverFeature = 2;
  f.m.StageClickFlag = false;
  f.open();
  EXPECT_EQ(f.m.HoverTarget, -1);
  EXPECT_EQ(f.m.HoverFeature, -1);
  QElapsedTimer clock;
  clock.start();
  while (!f.window.isActiveWindow() && clock.elapsed() < 2000) QApplication::processEvents();
  ASSERT_TRUE(f.window.isActiveWindow());
  EXPECT_TRUE(f.m.StageClickFlag);
}

TEST(Launcher, DrawsItsBackgroundOverThePicture) {
  LauncherFixture f;
  f.entries(0, 0);
  f.open();
  EXPECT_EQ(f.window.background().size(), QSize(337, 249));
  EXPECT_EQ(f.window.grab().toImage().pixelColor(2, 2), QColor(0x20, 0x20, 0x20));
  EXPECT_TRUE(f.errors.reports.isEmpty());
}

TEST(Launcher, MissingOrBrokenBackgroundIsReportedOnceAndTheWindowStillWorks) {
  struct Case {
    bool broken;
    QString report;
  };
  const Case cases[] = {{false, QStringLiteral("Cannot open file Engine\\Images\\shellbg.bmp")},
                        {true, QStringLiteral("Bitmap image is not valid")}};
  for (const Case& c : cases) {
    LauncherFixture f;
    if (c.broken)
      f.disc.writeBytes(QStringLiteral("Engine/Images/shellbg.bmp"), QByteArray("BM not really a bitmap"));
    else
      f.disc.remove(QStringLiteral("Engine/Images/shellbg.bmp"));
    f.entries(2, 2);
    f.open();
    EXPECT_TRUE(f.window.showing());
    EXPECT_FALSE(f.m.DXTimerEnabled());
    EXPECT_TRUE(f.window.background().isNull());
    EXPECT_EQ(f.window.grab().toImage().pixelColor(2, 2), QColor(90, 90, 90));
    EXPECT_EQ(f.shown(), lines({"Entry 1", "Entry 2", "-"}));
    f.window.launchButton(1)->click();
    EXPECT_EQ(f.opened(), QStringList{QStringLiteral("shellOpen http://example.com/1")});
    f.m.ports.closeLauncher();
    f.open();
    EXPECT_EQ(f.errors.reports, QStringList{c.report});
  }
}

// The fade runs on the menu's clock: it steps every 16 ms from the feature picture to the
// background, ends at the first step at or past its time, and the buttons come up 1 ms later.
TEST(Launcher, FadesInThenShowsTheButtons) {
  LauncherFixture f;
  f.entries(2, 2);
  f.window.setFadeDurationMs(120);
  f.m.mapztimer.enable();
  mapztimerTimer(f.m);
  ASSERT_TRUE(f.window.fading());
  EXPECT_TRUE(f.window.launchButton(1)->isHidden());
  // At the start the window shows the feature picture.
  EXPECT_EQ(f.window.grab().toImage().pixelColor(2, 2), QColor(0, 160, 0));
  f.scheduler.advanceMs(LauncherWindow::kFadeStepMs - 1);
  EXPECT_EQ(f.window.fadeLevel(), 0.0);
  f.scheduler.advanceMs(1);
  for (int gone = 16; gone < 120; gone += 16) {
    SCOPED_TRACE(gone);
    ASSERT_TRUE(f.window.fading());
    EXPECT_DOUBLE_EQ(f.window.fadeLevel(), gone / 120.0);
    EXPECT_TRUE(f.window.launchButton(1)->isHidden());
    if (gone == 64) {
      // Halfway the picture shows through the background: grey, then green at 1 - level, then
      // the background at level.
      const double level = gone / 120.0;
      const QColor seen = f.window.grab().toImage().pixelColor(2, 2);
      EXPECT_NEAR(seen.red(), (90 * level) * (1 - level) + 0x20 * level, 3);
      EXPECT_NEAR(seen.green(), (90 * level + 160 * (1 - level)) * (1 - level) + 0x20 * level, 3);
    }
    f.scheduler.advanceMs(LauncherWindow::kFadeStepMs);
  }
  // The step at 128 ms ends it; the buttons wait their 1 ms.
  EXPECT_FALSE(f.window.fading());
  EXPECT_EQ(f.window.fadeLevel(), 1.0);
  EXPECT_TRUE(f.window.buttonsPending());
  EXPECT_TRUE(f.window.launchButton(1)->isHidden());
  f.scheduler.advanceMs(1);
  EXPECT_FALSE(f.window.buttonsPending());
  EXPECT_EQ(f.shown(), lines({"Entry 1", "Entry 2", "-"}));
  EXPECT_EQ(f.window.grab().toImage().pixelColor(2, 2), QColor(0x20, 0x20, 0x20));
}

TEST(Launcher, ClosedDuringTheFadeShowsNoButtonsLater) {
  LauncherFixture f;
  f.entries(2, 2);
  f.window.setFadeDurationMs(5000);
  f.m.mapztimer.enable();
  mapztimerTimer(f.m);
  ASSERT_TRUE(f.window.fading());
  f.scheduler.advanceMs(1000);
  ASSERT_TRUE(f.window.fading());
  f.m.ports.closeLauncher();
  EXPECT_FALSE(f.window.fading());
  EXPECT_FALSE(f.window.buttonsPending());
  EXPECT_TRUE(f.m.DXTimerEnabled());
  // Past the fade's end and the buttons' delay: nothing comes up.
  f.scheduler.advanceMs(5000);
  EXPECT_FALSE(f.window.fading());
  EXPECT_FALSE(f.window.buttonsPending());
  EXPECT_TRUE(f.window.launchButton(1)->isHidden());
}

TEST(LauncherPage, PagesAreClampedAndOddListsLeaveTheLastNameWithoutTarget) {
  LauncherLists lists;
  lists.ListBox1 = lines({"a", "b", "c", "d", "e"});
  lists.ListBox2 = lines({"ta", "tb", "tc", "td"});
  EXPECT_EQ(launcherPageCount(lists), 2);
  const LauncherPage last = launcherPage(lists, 7);
  EXPECT_EQ(last.buttons[0].caption, QStringLiteral("d"));
  EXPECT_EQ(last.buttons[0].entry, 3);
  EXPECT_TRUE(last.buttons[0].enabled);
  EXPECT_EQ(last.buttons[1].caption, QStringLiteral("e"));
  EXPECT_FALSE(last.buttons[1].enabled);
  EXPECT_FALSE(last.buttons[2].visible);
  EXPECT_FALSE(last.more);
  EXPECT_TRUE(last.back);
  EXPECT_EQ(launcherTarget(lists, 3), QStringLiteral("td"));
  EXPECT_FALSE(launcherTarget(lists, 4).has_value());
  EXPECT_FALSE(launcherTarget(lists, -1).has_value());
  EXPECT_EQ(launcherPageCount(LauncherLists{}), 1);
}

}  // namespace
}  // namespace vokt::test
