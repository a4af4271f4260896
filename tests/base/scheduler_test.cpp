// SPDX-License-Identifier: GPL-3.0-or-later
// The scheduler on a stepped clock: interval timers fire at their exact times, the frame timer
// ticks once per period while enabled and active, and live feeding never bursts.
#include "base/scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/error_report.h"

namespace vokt {
namespace {

using Times = std::vector<std::int64_t>;

// The times (ms) at which a timer fired, for whole sequences to be compared at once.
struct Recorder {
  Scheduler& scheduler;
  Times times;
  std::function<void()> handler() {
    return [this] { times.push_back(scheduler.nowMs()); };
  }
};

TEST(IntervalTimer, FiresAtExactTimesWhateverTheStepSize) {
  for (int step : {1, 7, 33, 100, 250, 1000}) {
    SCOPED_TRACE(step);
    Scheduler s;
    Recorder r{s, {}};
    IntervalTimer timer(s, 100, r.handler());
    timer.enable();
    for (int elapsed = 0; elapsed < 1000; elapsed += step) s.advanceMs(std::min(step, 1000 - elapsed));
    EXPECT_EQ(r.times, (Times{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
    EXPECT_EQ(s.nowMs(), 1000);
  }
}

TEST(IntervalTimer, DisabledAtCreationAndNeverFiresDisabled) {
  Scheduler s;
  Recorder r{s, {}};
  IntervalTimer timer(s, 100, r.handler());
  EXPECT_FALSE(timer.enabled());
  s.advanceMs(1000);
  EXPECT_TRUE(r.times.empty());
}

// 0    60   100
// |----+----|      enable at 0, enable again at 60: still fires at 100
TEST(IntervalTimer, EnablingARunningTimerDoesNotRestartIt) {
  Scheduler s;
  Recorder r{s, {}};
  IntervalTimer timer(s, 100, r.handler());
  timer.enable();
  s.advanceMs(60);
  timer.enable();
  s.advanceMs(140);
  EXPECT_EQ(r.times, (Times{100, 200}));
}

// enabled at 0, stopped at 60, enabled again at 70: a full interval from 70
TEST(IntervalTimer, EnablingAStoppedTimerStartsAFullInterval) {
  Scheduler s;
  Recorder r{s, {}};
  IntervalTimer timer(s, 100, r.handler());
  timer.enable();
  s.advanceMs(60);
  timer.disable();
  s.advanceMs(10);
  timer.enable();
  s.advanceMs(300);
  EXPECT_EQ(r.times, (Times{170, 270, 370}));
}

TEST(IntervalTimer, ChangingTheIntervalOfARunningTimerRestartsIt) {
  Scheduler s;
  Recorder r{s, {}};
  IntervalTimer timer(s, 100, r.handler());
  timer.enable();
  s.advanceMs(60);
  timer.setInterval(50);
  s.advanceMs(100);
  EXPECT_EQ(r.times, (Times{110, 160}));
}

TEST(IntervalTimer, HandlerThatDisablesItselfIsAOneShot) {
  Scheduler s;
  Times times;
  IntervalTimer timer(s, 100);
  timer.setHandler([&] {
    times.push_back(s.nowMs());
    timer.disable();
  });
  timer.enable();
  s.advanceMs(1000);
  EXPECT_EQ(times, (Times{100}));
  EXPECT_FALSE(timer.enabled());
  // Enabled again later, it waits a full interval from then.
  timer.enable();
  s.advanceMs(1000);
  EXPECT_EQ(times, (Times{100, 1100}));
}

TEST(IntervalTimer, HandlerThatReArmsStartsAFreshInterval) {
  Scheduler s;
  Times times;
  IntervalTimer timer(s, 100);
  timer.setHandler([&] {
    times.push_back(s.nowMs());
    timer.disable();
    timer.setInterval(timer.interval() + 50);
    timer.enable();
  });
  timer.enable();
  s.advanceMs(600);
  EXPECT_EQ(times, (Times{100, 250, 450}));
}

TEST(IntervalTimer, HandlerEnablesAnotherTimer) {
  Scheduler s;
  Times aTimes;
  Recorder b{s, {}};
  IntervalTimer second(s, 30, b.handler());
  IntervalTimer first(s, 100);
  first.setHandler([&] {
    aTimes.push_back(s.nowMs());
    first.disable();
    second.enable();
  });
  first.enable();
  s.advanceMs(200);
  EXPECT_EQ(aTimes, (Times{100}));
  EXPECT_EQ(b.times, (Times{130, 160, 190}));
}

TEST(IntervalTimer, HandlerDestroysAnotherTimer) {
  Scheduler s;
  Recorder r{s, {}};
  auto victim = std::make_unique<IntervalTimer>(s, 100, r.handler());
  IntervalTimer killer(s, 50, [&] { victim.reset(); });
  victim->enable();
  killer.enable();
  s.advanceMs(300);
  EXPECT_TRUE(r.times.empty());
}

// Same due time: registration order, and interval timers before the frame.
TEST(Scheduler, TiesRunInRegistrationOrderTimersBeforeTheFrame) {
  Scheduler s;
  std::vector<char> order;
  IntervalTimer a(s, 50, [&] { order.push_back('a'); });
  IntervalTimer b(s, 50, [&] { order.push_back('b'); });
  s.setFramePeriodUs(50000);
  s.setFrameHandler([&] { order.push_back('f'); });
  b.enable();
  a.enable();
  s.setActive(true);
  s.setFrameTimerEnabled(true);
  s.advanceMs(50);
  EXPECT_EQ(order, (std::vector<char>{'f', 'a', 'b', 'f'}));
}

TEST(Scheduler, FrameTicksOnlyWhileEnabledAndActive) {
  Scheduler s;
  s.setFramePeriodUs(10000);
  Times ticks;
  s.setFrameHandler([&] { ticks.push_back(s.nowMs()); });

  s.setFrameTimerEnabled(true);  // enabled, not active
  s.advanceMs(50);
  EXPECT_TRUE(ticks.empty());

  s.setActive(true);  // ticks at once, then every period
  s.advanceMs(25);
  EXPECT_EQ(ticks, (Times{50, 60, 70}));

  s.setActive(false);
  s.advanceMs(100);
  EXPECT_EQ(ticks.size(), 3u);

  s.setActive(true);  // 175
  s.advanceMs(10);
  EXPECT_EQ(ticks, (Times{50, 60, 70, 175, 185}));

  s.setFrameTimerEnabled(false);
  s.advanceMs(100);
  EXPECT_EQ(ticks.size(), 5u);
  EXPECT_EQ(s.framesTicked(), 5);
  EXPECT_FALSE(s.frameTicking());
}

TEST(Scheduler, EnablingATickingFrameTimerAgainDoesNotTickAtOnce) {
  Scheduler s;
  s.setFramePeriodUs(10000);
  s.setActive(true);
  s.setFrameTimerEnabled(true);
  s.advanceMs(5);  // tick at 0; next due at 10
  s.setFrameTimerEnabled(true);
  s.advanceMs(4);
  EXPECT_EQ(s.framesTicked(), 1);
}

// The first tick comes at once when the timer starts; after that stepFrames(n) gives n.
TEST(Scheduler, StepFrames) {
  Scheduler s;
  Times ticks;
  s.setFrameHandler([&] { ticks.push_back(s.nowUs()); });
  s.setActive(true);
  s.setFrameTimerEnabled(true);
  s.advanceUs(0);
  EXPECT_EQ(ticks, (Times{0}));
  s.stepFrames(3);
  const std::int64_t p = Scheduler::kDefaultFramePeriodUs;
  EXPECT_EQ(ticks, (Times{0, p, 2 * p, 3 * p}));
  EXPECT_EQ(s.nowUs(), 3 * p);
  s.stepFrames(0);
  EXPECT_EQ(ticks.size(), 4u);
}

// A frame that rests stops the frames until something wakes them; they come back on the
// cadence they had, at the first boundary after the wake.
// 0   10  20  30 ...           100 105 110 ...  150 160
// f   f (rests)    wake at 105 ---^    f          timer at 150: f at 150, 160
TEST(Scheduler, RestingFramesWakeOnTheirOwnCadence) {
  Scheduler s;
  s.setFramePeriodUs(10000);
  Times ticks;
  bool rest = false;
  s.setFrameHandler([&] {
    ticks.push_back(s.nowMs());
    if (rest) s.restFrames();
  });
  IntervalTimer timer(s, 1000);
  s.setActive(true);
  s.setFrameTimerEnabled(true);
  s.advanceMs(15);
  rest = true;
  s.advanceMs(90);  // ticks at 20, rests
  EXPECT_EQ(ticks, (Times{0, 10, 20}));
  EXPECT_TRUE(s.framesResting());
  EXPECT_FALSE(s.nextDueUs().has_value()) << "a resting frame makes no wake-ups";

  rest = false;
  s.wakeFrames();  // at 105
  EXPECT_EQ(s.nextDueUs(), 110000);
  s.advanceMs(20);
  EXPECT_EQ(ticks, (Times{0, 10, 20, 110, 120}));

  rest = true;
  s.advanceMs(5);  // 130, rested at 130
  timer.setHandler([&] { rest = false; });
  timer.setInterval(20);
  timer.enable();  // due at 150
  s.advanceMs(35);
  EXPECT_EQ(ticks, (Times{0, 10, 20, 110, 120, 130, 150, 160}));
  EXPECT_EQ(s.framesTicked(), 8);

  // Switching the frames off and on, or the application away and back, ends a rest.
  timer.disable();
  rest = true;
  s.advanceMs(10);
  ASSERT_TRUE(s.framesResting());
  s.setActive(false);
  s.setActive(true);
  EXPECT_FALSE(s.framesResting());
}

TEST(Scheduler, FramePeriodFallsBackToTheDefault) {
  Scheduler s;
  s.setFramePeriodUs(0);
  EXPECT_EQ(s.framePeriodUs(), Scheduler::kDefaultFramePeriodUs);
  s.setFramePeriodUs(-5);
  EXPECT_EQ(s.framePeriodUs(), Scheduler::kDefaultFramePeriodUs);
}

// A frame that comes due 2.5 periods late is taken once, at the time it is noticed; the
// periods missed are not made up by a burst, and the next tick is a full period later.
TEST(Scheduler, LateFrameIsNotMadeUpByABurst) {
  Scheduler s;
  s.setFramePeriodUs(10000);
  Times ticks;
  s.setFrameHandler([&] { ticks.push_back(s.nowUs()); });
  s.setActive(true);
  s.setFrameTimerEnabled(true);
  s.catchUp(0);
  s.advanceUs(0);
  ASSERT_EQ(ticks, (Times{0}));
  s.catchUp(35000);  // three periods passed, within the allowed lag
  EXPECT_EQ(ticks, (Times{0, 35000}));
  s.catchUp(44000);
  EXPECT_EQ(ticks.size(), 2u);
  s.catchUp(45000);
  EXPECT_EQ(ticks, (Times{0, 35000, 45000}));
}

// Within the allowed lag interval timers keep their exact times; after a stall every timer
// and the frame fire once, at the time the stall ends, and carry on from there.
TEST(Scheduler, StallsAreCoalesced) {
  Scheduler s;
  s.setFramePeriodUs(10000);
  Times frames;
  s.setFrameHandler([&] { frames.push_back(s.nowMs()); });
  Recorder fast{s, {}};
  Recorder slow{s, {}};
  IntervalTimer t30(s, 30, fast.handler());
  IntervalTimer t400(s, 400, slow.handler());
  t30.enable();
  t400.enable();

  s.catchUp(90000, 100000);  // no stall: each period at its own time
  EXPECT_EQ(fast.times, (Times{30, 60, 90}));

  s.setActive(true);
  s.setFrameTimerEnabled(true);
  s.catchUp(2090000, 100000);  // a two-second stall
  EXPECT_EQ(fast.times, (Times{30, 60, 90, 2090}));
  EXPECT_EQ(slow.times, (Times{2090}));
  EXPECT_EQ(frames, (Times{2090}));

  s.catchUp(2150000, 100000);
  EXPECT_EQ(fast.times, (Times{30, 60, 90, 2090, 2120, 2150}));
  EXPECT_EQ(frames.size(), 2u);  // one frame for the 60 ms, no burst
}

TEST(Scheduler, CatchUpNeverGoesBack) {
  Scheduler s;
  s.advanceMs(100);
  s.catchUp(50000);
  EXPECT_EQ(s.nowMs(), 100);
}

TEST(Scheduler, NextDue) {
  Scheduler s;
  EXPECT_FALSE(s.nextDueUs().has_value());

  s.setFrameTimerEnabled(true);  // not active: no wake-ups
  EXPECT_FALSE(s.nextDueUs().has_value());

  IntervalTimer a(s, 100);
  IntervalTimer b(s, 40);
  a.enable();
  EXPECT_EQ(s.nextDueUs(), 100000);
  b.enable();
  EXPECT_EQ(s.nextDueUs(), 40000);

  s.advanceMs(10);
  s.setActive(true);  // the frame is due at once
  EXPECT_EQ(s.nextDueUs(), 10000);

  s.setFrameTimerEnabled(false);
  a.disable();
  b.disable();
  EXPECT_FALSE(s.nextDueUs().has_value());
}

TEST(Scheduler, EveryHandlerRunsThroughTheGuard) {
  Scheduler s;
  s.setFramePeriodUs(50000);
  std::vector<char> trail;
  s.setGuard([&](const std::function<void()>& handler) {
    trail.push_back('[');
    handler();
    trail.push_back(']');
  });
  IntervalTimer timer(s, 50, [&] { trail.push_back('t'); });
  s.setFrameHandler([&] { trail.push_back('f'); });
  timer.enable();
  s.setActive(true);
  s.setFrameTimerEnabled(true);
  s.advanceMs(50);
  EXPECT_EQ(std::string(trail.begin(), trail.end()), "[f][t][f]");
}

// A timer that rides the frames runs right after each frame while they tick, in the frame's
// own wake-up, and never falls due on its own then; while they rest or stop it fires on its
// interval, counted from the last frame it rode.
TEST(Scheduler, ATimerRidingTheFramesRunsAfterEachFrame) {
  Scheduler s;
  std::string trail;
  bool rest = false;
  s.setFrameHandler([&] {
    trail += 'f';
    if (rest) s.restFrames();
  });
  IntervalTimer rider(s, 17, [&] { trail += 'r'; });
  rider.setRidesFrames(true);
  rider.setWakesFrames(false);
  rider.enable();
  s.setActive(true);
  s.setFrameTimerEnabled(true);
  s.advanceUs(3 * s.framePeriodUs());
  EXPECT_EQ(trail, "frfrfrfr");
  ASSERT_TRUE(s.nextDueUs().has_value());
  EXPECT_EQ(*s.nextDueUs(), 4 * s.framePeriodUs()) << "the frame is due next, not the rider";

  // The frames go to rest: the rider goes on alone, 17 ms after the frame it last rode.
  trail.clear();
  rest = true;
  const std::int64_t restAt = 4 * s.framePeriodUs();
  s.advanceUs(restAt - s.nowUs());
  EXPECT_EQ(trail, "fr");
  EXPECT_EQ(*s.nextDueUs(), restAt + 17000);
  trail.clear();
  s.advanceMs(17 * 3);
  EXPECT_EQ(trail, "rrr");

  // Woken, the frames take it along again.
  rest = false;
  trail.clear();
  s.wakeFrames();
  s.advanceUs(2 * s.framePeriodUs());
  EXPECT_EQ(trail.find("rr"), std::string::npos) << trail;
  EXPECT_EQ(trail.back(), 'r');

  // With the frames stopped (the application inactive) it fires on its interval; disabled,
  // nothing is due.
  s.setActive(false);
  trail.clear();
  s.advanceMs(170);
  EXPECT_EQ(trail, std::string(trail.size(), 'r'));
  EXPECT_NEAR(double(trail.size()), 10.0, 1.0);
  rider.disable();
  EXPECT_FALSE(s.nextDueUs().has_value());
}

// With the program's guard a handler that fails is reported, cut short, and its timer keeps
// running; the clock goes on.
TEST(Scheduler, FailingHandlerIsReportedAndTheTimerGoesOn) {
  Scheduler s;
  RecordingErrorSink sink;
  s.setGuard([&](const std::function<void()>& handler) { runHandler(sink, handler); });
  int after = 0;
  IntervalTimer timer(s, 100, [&] {
    failCannotOpen(QStringLiteral("Engine\\Images\\x.bmp"));
    ++after;
  });
  timer.enable();
  s.advanceMs(200);
  EXPECT_EQ(sink.reports, QStringList(2, QStringLiteral("Cannot open file Engine\\Images\\x.bmp")));
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(timer.enabled());
  EXPECT_EQ(s.nowMs(), 200);
}

}  // namespace
}  // namespace vokt
