// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One clock for every timer of the menu. Interval timers and the frame timer are driven by a
// clock that is pushed in from outside: the event loop feeds real time in the program, tests
// step milliseconds and frames exactly. Nothing here reads the wall clock.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vokt {

class Scheduler;

// An interval timer as the forms library had them: enabling a running timer does not restart
// its count; enabling a stopped one starts a full interval from the moment it is enabled; a
// handler may enable or disable any timer, itself included.
class IntervalTimer {
 public:
  IntervalTimer(Scheduler& scheduler, int intervalMs, std::function<void()> handler = {});
  ~IntervalTimer();
  IntervalTimer(const IntervalTimer&) = delete;
  IntervalTimer& operator=(const IntervalTimer&) = delete;

  void setHandler(std::function<void()> handler) { handler_ = std::move(handler); }
  void setEnabled(bool enabled);
  void enable() { setEnabled(true); }
  void disable() { setEnabled(false); }
  bool enabled() const { return enabled_; }
  int interval() const { return intervalMs_; }
  void setInterval(int intervalMs);
  // A timer whose handler changes nothing the frames draw (an advert's, the launcher's fade)
  // leaves resting frames at rest when it fires.
  void setWakesFrames(bool wakes) { wakesFrames_ = wakes; }
  // A timer that rides the frames does not wake the program on its own while frames tick: its
  // handler runs right after each frame instead, in the wake-up the frame makes anyway. While
  // the frames rest or stop it fires on its interval, counted from the last frame it rode.
  void setRidesFrames(bool rides) { ridesFrames_ = rides; }

 private:
  friend class Scheduler;
  Scheduler& scheduler_;
  int intervalMs_;
  std::function<void()> handler_;
  bool enabled_ = false;
  bool wakesFrames_ = true;
  bool ridesFrames_ = false;
  std::int64_t dueUs_ = 0;
};

class Scheduler {
 public:
  static constexpr std::int64_t kDefaultFramePeriodUs = 16667;  // 60 Hz

  // Every handler runs through the guard (the program reports errors there).
  void setGuard(std::function<void(const std::function<void()>&)> guard) { guard_ = std::move(guard); }

  std::int64_t nowUs() const { return nowUs_; }
  std::int64_t nowMs() const { return nowUs_ / 1000; }

  // The live driver's clock. Between two advances the real time runs on while nowUs() stands
  // still (for seconds when nothing is enabled); a timer enabled then, from an event, counts
  // from the real time, not from the last advance. Within an advance a handler's time is the
  // time its event fell due. Without a source (stepped tests) the clock is nowUs().
  void setTimeSource(std::function<std::int64_t()> nowUs) { timeSource_ = std::move(nowUs); }
  // The present as a timer enabled now counts it: the real time between two advances, the
  // handler's own due time within one.
  std::int64_t presentUs() const;

  // Runs when an interval timer is armed (enabled, or given a new interval while enabled)
  // outside an advance, so the live driver plans a wake-up for it also when no event handler
  // of its own pumps the clock afterwards (an advert going on as its window is uncovered).
  // Within an advance the driver plans after the advance anyway.
  void setArmedHandler(std::function<void()> handler) { armed_ = std::move(handler); }

  // The frame timer ticks once per frame period while it is enabled and the application is
  // active. It never ticks twice for one late period.
  void setFrameHandler(std::function<void()> handler) { frameHandler_ = std::move(handler); }
  void setFrameTimerEnabled(bool enabled);
  bool frameTimerEnabled() const { return frameEnabled_; }
  void setActive(bool active);
  bool active() const { return active_; }
  void setFramePeriodUs(std::int64_t periodUs) {
    framePeriodUs_ = periodUs > 0 ? periodUs : kDefaultFramePeriodUs;
  }
  std::int64_t framePeriodUs() const { return framePeriodUs_; }
  bool frameTicking() const { return frameEnabled_ && active_; }

  // A frame handler that found its frame a fixed point (it changed nothing and would change
  // nothing again) may let the frames rest: none falls due until wakeFrames() or until an
  // interval timer fires. Waking keeps the frames' cadence: the next one comes when it would
  // have come had they ticked all along. The live driver wakes them after every event, so a
  // still stage costs no wake-ups at all.
  void restFrames() { framesResting_ = true; }
  void wakeFrames();
  bool framesResting() const { return framesResting_; }

  // Exact stepping: every due event up to the target fires at its own time, in time order
  // (registration order on ties).
  void advanceUs(std::int64_t us);
  void advanceMs(int ms) { advanceUs(std::int64_t(ms) * 1000); }
  // Steps the clock n frame periods ahead.
  void stepFrames(int n) { advanceUs(std::int64_t(n) * framePeriodUs_); }

  // Live feeding: like advancing to `targetUs`, except that after a stall longer than
  // `maxLagUs` every overdue timer and frame fires once, not once for every period missed.
  void catchUp(std::int64_t targetUs, std::int64_t maxLagUs = 100000);

  // When the next event falls due, for the live driver to sleep until then; none when nothing
  // is enabled (the program then makes no wake-ups of its own).
  std::optional<std::int64_t> nextDueUs() const;

  std::int64_t framesTicked() const { return framesTicked_; }

 private:
  friend class IntervalTimer;
  void add(IntervalTimer* timer) { timers_.push_back(timer); }
  void remove(IntervalTimer* timer);
  void run(const std::function<void()>& handler);
  // The handlers of the enabled timers that ride the frames, after a frame.
  void runRiders();
  // A timer was armed; tells the live driver when that happened outside an advance.
  void armed() const;
  // Ends a rest: the next frame is the first on the frames' cadence at or after `earliestUs`.
  void wakeFramesFrom(std::int64_t earliestUs);
  // Whether frames are falling due now: ticking and not at rest.
  bool framesRunning() const { return frameTicking() && !framesResting_; }
  // A timer left to the frames while they run.
  bool ridingNow(const IntervalTimer* t) const { return t->ridesFrames_ && framesRunning(); }

  std::int64_t nowUs_ = 0;
  std::function<std::int64_t()> timeSource_;
  std::function<void()> armed_;
  bool advancing_ = false;
  std::vector<IntervalTimer*> timers_;
  std::function<void(const std::function<void()>&)> guard_;
  std::function<void()> frameHandler_;
  bool frameEnabled_ = false;
  bool active_ = false;
  bool framesResting_ = false;
  std::int64_t framePeriodUs_ = kDefaultFramePeriodUs;
  std::int64_t frameDueUs_ = 0;
  std::int64_t framesTicked_ = 0;
};

}  // namespace vokt
