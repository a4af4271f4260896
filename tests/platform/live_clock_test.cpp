// SPDX-License-Identifier: GPL-3.0-or-later
// The live clock on a time source the test steps by hand: timers enabled from an event count
// from that event's moment, however long the clock was idle before, and the next wake-up is
// planned for when they fall due.
#include "platform/live_clock.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/scheduler.h"

namespace vokt {
namespace {

using Times = std::vector<std::int64_t>;

struct Live {
  Scheduler scheduler;
  std::int64_t nowUs = 0;
  LiveClock clock{scheduler, [this] { return nowUs; }};
  // Moves the real time to `ms` and lets the clock catch up, as its wake-up would.
  void at(std::int64_t ms) {
    nowUs = ms * 1000;
    clock.pump();
  }
};

// Enabled from an event after an idle spell (nothing enabled, so no advance since), a timer
// fires a full interval after the event: the splash's 5000 ms after a late first activation,
// the music's 1000 ms after a return to the front.
TEST(LiveClock, TimerEnabledAfterIdleCountsFromTheEvent) {
  const struct {
    std::int64_t idleMs;
    int intervalMs;
  } cases[] = {{6000, 5000}, {2000, 1000}, {1, 1000}, {250, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.idleMs);
    Live live;
    Times fired;
    IntervalTimer timer(live.scheduler, c.intervalMs, [&] {
      fired.push_back(live.scheduler.nowMs());
      timer.disable();
    });
    live.at(0);
    live.nowUs = c.idleMs * 1000;  // the event comes before the clock is pumped
    timer.enable();
    live.clock.pump();
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(live.clock.plannedWakeMs(), c.intervalMs);
    live.at(c.idleMs + c.intervalMs - 1);
    EXPECT_TRUE(fired.empty());
    live.at(c.idleMs + c.intervalMs);
    EXPECT_EQ(fired, Times{c.idleMs + c.intervalMs});
  }
}

// While frames run the clock advances every frame, but an event between two frames still
// starts its timer at its own moment, not at the last frame.
TEST(LiveClock, TimerEnabledBetweenFramesCountsFromTheEvent) {
  Live live;
  live.scheduler.setFramePeriodUs(10000);
  live.scheduler.setFrameHandler([] {});
  live.scheduler.setActive(true);
  live.scheduler.setFrameTimerEnabled(true);
  Times fired;
  IntervalTimer timer(live.scheduler, 500, [&] { fired.push_back(live.scheduler.nowMs()); });
  for (int ms = 0; ms <= 1000; ms += 10) live.at(ms);
  live.nowUs = 1005000;
  timer.enable();
  for (int ms = 1010; ms <= 1500; ms += 10) live.at(ms);
  EXPECT_TRUE(fired.empty());
  live.at(1505);
  EXPECT_EQ(fired, Times{1505});
  EXPECT_GT(live.scheduler.framesTicked(), 140);
}

// A handler's own timers keep the exact times of the stepped clock within one advance.
TEST(LiveClock, HandlersCountFromTheirOwnDueTime) {
  Live live;
  Times fired;
  IntervalTimer second(live.scheduler, 30, [&] {
    fired.push_back(live.scheduler.nowMs());
    second.disable();
  });
  IntervalTimer first(live.scheduler, 100, [&] {
    first.disable();
    second.enable();
  });
  live.at(0);
  first.enable();
  live.at(95);  // no stall: each event at its own time
  live.nowUs = 140000;
  live.clock.pump();
  EXPECT_EQ(fired, Times{130});
}

TEST(LiveClock, NoWakeUpWhileNothingIsEnabled) {
  Live live;
  live.at(0);
  EXPECT_FALSE(live.clock.plannedWakeMs().has_value());
  IntervalTimer timer(live.scheduler, 200);
  timer.enable();
  live.at(50);
  EXPECT_EQ(live.clock.plannedWakeMs(), 150);
  timer.disable();
  live.at(60);
  EXPECT_FALSE(live.clock.plannedWakeMs().has_value());
}

// A still frame lets the frames rest: nothing wakes the program until an event, after which
// the frames tick again.
TEST(LiveClock, RestingFramesWaitForTheNextEvent) {
  Live live;
  live.scheduler.setFramePeriodUs(10000);
  bool still = false;
  live.scheduler.setFrameHandler([&] {
    if (still) live.scheduler.restFrames();
  });
  live.scheduler.setActive(true);
  live.scheduler.setFrameTimerEnabled(true);
  live.at(1);
  EXPECT_EQ(live.clock.plannedWakeMs(), 9);
  still = true;
  live.nowUs = 10000;
  live.clock.advance();  // the clock's own wake-up: the frame at 10 ms rests
  EXPECT_EQ(live.scheduler.framesTicked(), 2);
  EXPECT_FALSE(live.clock.plannedWakeMs().has_value());
  live.nowUs = 4000000;
  live.clock.advance();
  EXPECT_EQ(live.scheduler.framesTicked(), 2);

  still = false;
  live.at(5003);  // an event, long after: its frame comes at once
  EXPECT_EQ(live.scheduler.framesTicked(), 3);
  EXPECT_EQ(live.clock.plannedWakeMs(), 10);
  live.at(5013);
  EXPECT_EQ(live.scheduler.framesTicked(), 4);
}

// A timer armed from an event that pumps no clock (an advert going on as its window is
// uncovered) is still woken for at its time. One whose handler changes nothing the frames
// draw leaves resting frames at rest; any other wakes them for a frame after it.
TEST(LiveClock, TimerArmedWithoutAPumpIsWokenForAndMayLeaveTheFramesResting) {
  Live live;
  live.scheduler.setFramePeriodUs(10000);
  live.scheduler.setFrameHandler([&] { live.scheduler.restFrames(); });
  live.scheduler.setActive(true);
  live.scheduler.setFrameTimerEnabled(true);
  live.at(1);  // the frame at 0 rests
  ASSERT_EQ(live.scheduler.framesTicked(), 1);
  ASSERT_FALSE(live.clock.plannedWakeMs().has_value());

  Times fired;
  IntervalTimer advert(live.scheduler, 100, [&] { fired.push_back(live.scheduler.nowMs()); });
  advert.setWakesFrames(false);
  live.nowUs = 2000000;
  advert.enable();
  EXPECT_EQ(live.clock.plannedWakeMs(), 100);
  live.nowUs = 2100000;
  live.clock.advance();  // the clock's own wake-up
  EXPECT_EQ(fired, Times{2100});
  EXPECT_EQ(live.scheduler.framesTicked(), 1);
  EXPECT_EQ(live.clock.plannedWakeMs(), 100);

  advert.setWakesFrames(true);
  live.nowUs = 2200000;
  live.clock.advance();
  EXPECT_EQ(fired, (Times{2100, 2200}));
  EXPECT_EQ(live.scheduler.framesTicked(), 2);
}

}  // namespace
}  // namespace vokt
