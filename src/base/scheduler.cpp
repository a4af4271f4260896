// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/scheduler.h"

#include <algorithm>

namespace vokt {

IntervalTimer::IntervalTimer(Scheduler& scheduler, int intervalMs, std::function<void()> handler)
    : scheduler_(scheduler), intervalMs_(intervalMs), handler_(std::move(handler)) {
  scheduler_.add(this);
}

IntervalTimer::~IntervalTimer() { scheduler_.remove(this); }

void IntervalTimer::setEnabled(bool enabled) {
  const bool starts = enabled && !enabled_;
  if (starts) dueUs_ = scheduler_.presentUs() + std::int64_t(std::max(intervalMs_, 1)) * 1000;
  enabled_ = enabled;
  if (starts) scheduler_.armed();
}

void IntervalTimer::setInterval(int intervalMs) {
  intervalMs_ = intervalMs;
  if (!enabled_) return;
  dueUs_ = scheduler_.presentUs() + std::int64_t(std::max(intervalMs_, 1)) * 1000;
  scheduler_.armed();
}

std::int64_t Scheduler::presentUs() const {
  if (advancing_ || !timeSource_) return nowUs_;
  return std::max(nowUs_, timeSource_());
}

void Scheduler::armed() const {
  if (!advancing_ && armed_) armed_();
}

void Scheduler::remove(IntervalTimer* timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

void Scheduler::setFrameTimerEnabled(bool enabled) {
  if (enabled && !frameTicking() && active_) frameDueUs_ = nowUs_;
  frameEnabled_ = enabled;
  framesResting_ = false;
}

void Scheduler::setActive(bool active) {
  // The idle loop ticks at once when the application comes back.
  if (active && !active_) frameDueUs_ = nowUs_;
  active_ = active;
  framesResting_ = false;
}

// Events and advances alternate: an advance has already run the frame due at its last
// moment, so the frames an event wakes go on after it.
void Scheduler::wakeFrames() { wakeFramesFrom(nowUs_ + 1); }

void Scheduler::wakeFramesFrom(std::int64_t earliestUs) {
  if (!framesResting_) return;
  framesResting_ = false;
  if (frameDueUs_ < earliestUs)
    frameDueUs_ += (earliestUs - frameDueUs_ + framePeriodUs_ - 1) / framePeriodUs_ * framePeriodUs_;
}

void Scheduler::run(const std::function<void()>& handler) {
  if (!handler) return;
  if (guard_)
    guard_(handler);
  else
    handler();
}

std::optional<std::int64_t> Scheduler::nextDueUs() const {
  std::optional<std::int64_t> due;
  if (framesRunning()) due = frameDueUs_;
  for (const IntervalTimer* t : timers_)
    if (t->enabled_ && !ridingNow(t) && (!due || t->dueUs_ < *due)) due = t->dueUs_;
  return due;
}

void Scheduler::runRiders() {
  // Copied: a handler may enable, disable or destroy timers.
  std::vector<IntervalTimer*> riders;
  for (IntervalTimer* t : timers_)
    if (t->enabled_ && t->ridesFrames_) riders.push_back(t);
  for (IntervalTimer* t : riders) {
    if (std::find(timers_.begin(), timers_.end(), t) == timers_.end() || !t->enabled_) continue;
    t->dueUs_ = nowUs_ + std::int64_t(std::max(t->intervalMs_, 1)) * 1000;
    const std::function<void()> handler = t->handler_;
    run(handler);
  }
}

void Scheduler::advanceUs(std::int64_t us) {
  const std::int64_t target = nowUs_ + std::max<std::int64_t>(us, 0);
  // Restores the flag however the advance ends (a handler's exception passes through).
  struct Advancing {
    bool& flag;
    bool was;
    explicit Advancing(bool& f) : flag(f), was(f) { flag = true; }
    ~Advancing() { flag = was; }
  } advancing(advancing_);
  for (;;) {
    // The earliest due event; interval timers before the frame on a tie, in registration order.
    IntervalTimer* next = nullptr;
    for (IntervalTimer* t : timers_)
      if (t->enabled_ && !ridingNow(t) && t->dueUs_ <= target && (!next || t->dueUs_ < next->dueUs_))
        next = t;
    const bool frameFirst = framesRunning() && frameDueUs_ <= target && (!next || frameDueUs_ < next->dueUs_);
    if (frameFirst) {
      nowUs_ = std::max(nowUs_, frameDueUs_);
      frameDueUs_ += framePeriodUs_;
      ++framesTicked_;
      run(frameHandler_);
      runRiders();
      continue;
    }
    if (!next) break;
    nowUs_ = std::max(nowUs_, next->dueUs_);
    next->dueUs_ += std::int64_t(std::max(next->intervalMs_, 1)) * 1000;
    // The handler may change what the frames show; a frame due at this moment comes after it.
    if (next->wakesFrames_) wakeFramesFrom(nowUs_);
    // Copy the handler: it may disable, re-arm or change this very timer.
    const std::function<void()> handler = next->handler_;
    run(handler);
  }
  nowUs_ = target;
}

void Scheduler::catchUp(std::int64_t targetUs, std::int64_t maxLagUs) {
  if (targetUs <= nowUs_) return;
  if (targetUs - nowUs_ > maxLagUs) {
    // A stall (a blocking dialog, a suspended process): each event due by now fires once, now.
    // Moving them only to the start of the allowed lag would let a timer shorter than the lag
    // fire several times in a row, which is the burst this avoids.
    for (IntervalTimer* t : timers_)
      if (t->enabled_ && t->dueUs_ < targetUs) t->dueUs_ = targetUs;
    if (!framesResting_ && frameDueUs_ < targetUs) frameDueUs_ = targetUs;
  }
  // A frame more than a period late is taken once, now; the frames missed are not made up.
  if (frameTicking() && !framesResting_ && frameDueUs_ + framePeriodUs_ <= targetUs) frameDueUs_ = targetUs;
  advanceUs(targetUs - nowUs_);
}

}  // namespace vokt
