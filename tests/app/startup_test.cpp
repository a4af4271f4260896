// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>

#include "platform/live_clock.h"
#include "support/test_program.h"

namespace vokt::test {
namespace {

TEST(Startup, MinimalDiscLoadsWithoutErrors) {
  FixtureDisc disc;
  disc.makeMinimal(3);
  TestProgram t(disc.root());
  t.start();
  EXPECT_TRUE(t.errors.reports.isEmpty()) << t.errors.reports.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(t.m.FeatureCount, 3);
  EXPECT_TRUE(t.program->created);
  EXPECT_EQ(t.program->mainPos.x(), -800);
  EXPECT_TRUE(t.m.InitTextMode);
  EXPECT_EQ(t.m.PanelOpenMask, QStringLiteral("00000"));
  ASSERT_EQ(t.m.spritevert.size(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(t.m.spritevert[i], QString::number(t.m.FeatureSprites[std::size_t(i)].Y));
}

// The splash hands its place to the main window 5000 ms after the first activation.
TEST(Startup, SplashHandsOverAfterFiveSeconds) {
  FixtureDisc disc;
  disc.makeMinimal(1);
  TestProgram t(disc.root());
  t.program->splashPos = QPoint(200, 150);
  t.start();
  t.ms(4999);
  EXPECT_TRUE(t.program->splashVisible);
  EXPECT_EQ(t.program->mainPos.x(), -800);
  t.ms(1);
  EXPECT_FALSE(t.program->splashVisible);
  EXPECT_EQ(t.program->mainPos, QPoint(200, 150));
  EXPECT_FALSE(t.program->term.enabled());
  // The stage has been animating all along, off-screen.
  EXPECT_GT(t.scheduler.framesTicked(), 250);
}

TEST(Startup, ClickOnSplashHandsOverAtOnceAndTermNeverFires) {
  FixtureDisc disc;
  disc.makeMinimal(1);
  TestProgram t(disc.root());
  t.program->splashPos = QPoint(10, 20);
  t.start();
  t.ms(1200);
  t.program->Image1Click();
  EXPECT_FALSE(t.program->splashVisible);
  EXPECT_EQ(t.program->mainPos, QPoint(10, 20));
  t.program->mainPos = QPoint(77, 77);  // the reader moved the window
  t.ms(6000);
  EXPECT_EQ(t.program->mainPos, QPoint(77, 77));
}

// On the live clock, where nothing advances while nothing is enabled: a main window first
// activated six seconds after start-up keeps its splash for 5000 ms from that moment, and
// after two idle seconds in the background the music starts a second after the return.
TEST(Startup, LateActivationOnTheLiveClockCountsFromTheActivation) {
  FixtureDisc disc;
  disc.makeMinimal(1);
  TestProgram t(disc.root());
  std::int64_t nowUs = 0;
  LiveClock clock(t.scheduler, [&] { return nowUs; });
  t.program->createMainWindow();
  clock.pump();

  std::int64_t handedOver = -1, musicAt = -1;
  const auto runTo = [&](std::int64_t endMs) {
    for (std::int64_t ms = nowUs / 1000; ms <= endMs; ms += 10) {
      nowUs = ms * 1000;
      clock.pump();
      if (handedOver < 0 && !t.program->splashVisible) handedOver = ms;
      if (musicAt < 0 && t.ports.calls.contains(QStringLiteral("startMusic"))) musicAt = ms;
    }
  };
  nowUs = 6000000;
  t.program->DXTimerActivate();
  runTo(12000);
  EXPECT_EQ(handedOver, 11000);
  EXPECT_EQ(musicAt, 7000);

  t.program->DXTimerDeactivate();
  clock.pump();
  nowUs = 14000000;  // idle in the background
  t.ports.calls.clear();
  musicAt = -1;
  t.program->DXTimerActivate();
  runTo(16000);
  EXPECT_EQ(musicAt, 15000);
  EXPECT_TRUE(t.errors.reports.isEmpty());
}

// Losing and regaining activation during the splash does not restart its count; after the
// splash has gone, reactivation leaves it hidden. The frame timer stops while inactive.
TEST(Startup, DeactivationDuringSplash) {
  FixtureDisc disc;
  disc.makeMinimal(1);
  TestProgram t(disc.root());
  t.start();
  t.ms(3000);
  t.program->DXTimerDeactivate();
  const auto frames = t.scheduler.framesTicked();
  t.ms(1000);
  EXPECT_EQ(t.scheduler.framesTicked(), frames);  // no frames while inactive
  EXPECT_TRUE(t.program->splashVisible);          // term keeps counting
  t.program->DXTimerActivate();
  t.ms(999);
  EXPECT_TRUE(t.program->splashVisible);
  t.ms(1);
  EXPECT_FALSE(t.program->splashVisible);  // 5000 ms after the first activation
  t.program->DXTimerDeactivate();
  t.program->DXTimerActivate();
  EXPECT_FALSE(t.program->splashVisible);
  EXPECT_FALSE(t.program->term.enabled());
}

TEST(Startup, DeactivationStopsMusicOrMovie) {
  FixtureDisc disc;
  disc.makeMinimal(1);
  TestProgram t(disc.root());
  t.start();
  t.ms(1000);  // the music starts a second after activation
  EXPECT_TRUE(t.m.MusicStarted);
  EXPECT_EQ(t.ports.calls, QStringList{QStringLiteral("startMusic")});
  t.ports.calls.clear();
  t.program->DXTimerDeactivate();
  EXPECT_EQ(t.ports.calls, QStringList{QStringLiteral("stopMusic")});
  t.ports.calls.clear();
  t.program->DXTimerActivate();
  t.m.MovieOpen = true;
  t.program->DXTimerDeactivate();
  EXPECT_EQ(t.ports.calls, QStringList{QStringLiteral("stopMovie")});
  EXPECT_FALSE(t.m.MovieOpen);
}

// A broken disc: one message with the exact text, the rest of the creation handler skipped,
// and the program goes on drawing what was loaded.
TEST(Startup, BrokenDiscReportsOnceAndGoesOn) {
  struct Case {
    const char* name;
    void (*breakIt)(FixtureDisc&);
    const char* message;
  };
  const Case cases[] = {
      {"no Ctr.txt", [](FixtureDisc& d) { d.remove(QStringLiteral("Engine/Control/Ctr.txt")); },
       "Cannot open file Engine\\Control\\Ctr.txt"},
      {"key on the last line",
       [](FixtureDisc& d) {
         d.writeLines(QStringLiteral("Engine/Control/Ctr.txt"), {QStringLiteral("*month")});
       },
       "List index out of bounds (1)"},
      {"count no number",
       [](FixtureDisc& d) { d.setControl(QStringLiteral("*spritecount"), QStringLiteral("lots")); },
       "'lots' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureDisc disc;
    disc.makeMinimal(2);
    c.breakIt(disc);
    TestProgram t(disc.root());
    t.start();
    EXPECT_EQ(t.errors.reports, QStringList{QString::fromUtf8(c.message)});
    EXPECT_FALSE(t.program->created);
    t.frames(120);
    t.ms(6000);
    EXPECT_EQ(t.errors.reports.size(), 1);
    EXPECT_FALSE(t.program->splashVisible);
  }
}

// Feature files that are missing, empty or not files at all are named in one message at start,
// every one of them, in feature order; the menu comes up without them.
TEST(Startup, UnreadableFeatureFilesAreToldInOneMessage) {
  FixtureDisc disc;
  disc.makeMinimal(8);
  for (int n : {1, 2, 4, 5, 6}) disc.remove(QStringLiteral("Database/Control/featur%1.txt").arg(n));
  disc.write(QStringLiteral("Database/Control/featur7.txt"), QStringLiteral("\r\n"));
  ASSERT_TRUE(QDir().mkpath(disc.root() + QStringLiteral("/Database/Control/featur4.txt")));
  TestProgram t(disc.root());
  t.start();
  QStringList files;
  for (int n : {1, 2, 4, 5, 6, 7})
    files.append(QStringLiteral("Cannot open file database/control/featur%1.txt").arg(n));
  EXPECT_EQ(t.errors.reports, QStringList{files.join(QLatin1Char('\n'))});
  EXPECT_TRUE(t.program->created);
  EXPECT_EQ(t.m.l[0].size() + t.m.l[2].size(), 2) << "features 0 and 3 are listed";
  // One unreadable file is told as it always was.
  FixtureDisc one;
  one.makeMinimal(2);
  one.remove(QStringLiteral("Database/Control/featur1.txt"));
  TestProgram u(one.root());
  u.start();
  EXPECT_EQ(u.errors.reports, QStringList{QStringLiteral("Cannot open file database/control/featur1.txt")});
}

TEST(Startup, ClosingEndsTheProgram) {
  FixtureDisc disc;
  disc.makeMinimal(1);
  TestProgram t(disc.root());
  t.start();
  t.m.MovieOpen = true;
  t.ports.movieFile = QStringLiteral("movie.avi");
  t.ports.calls.clear();
  t.program->MainFormClose();
  EXPECT_TRUE(t.program->ended);
  EXPECT_FALSE(t.m.DXTimerEnabled());
  EXPECT_EQ(t.ports.calls, (QStringList{QStringLiteral("stopMovie"), QStringLiteral("closeMovieFile")}));
}

}  // namespace
}  // namespace vokt::test
