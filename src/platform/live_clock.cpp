// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/live_clock.h"

#include "base/scheduler.h"

namespace vokt {

LiveClock::LiveClock(Scheduler& scheduler, QObject* parent) : LiveClock(scheduler, TimeSource(), parent) {}

LiveClock::LiveClock(Scheduler& scheduler, TimeSource nowUs, QObject* parent)
    : QObject(parent), scheduler_(scheduler), now_(std::move(nowUs)) {
  if (!now_) {
    elapsed_.start();
    now_ = [this] { return elapsed_.nsecsElapsed() / 1000; };
  }
  // The scheduler's clock starts at 0 when this clock starts.
  scheduler_.setTimeSource(now_);
  // A timer armed from an event that pumps no clock (an advert going on as its window is
  // uncovered) still gets its wake-up; within a pump the plan is made once, at its end, and
  // while the clock is held it keeps looking whether it may go on.
  scheduler_.setArmedHandler([this] {
    if (!pumping_ && !held_) reschedule();
  });
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  connect(&wake_, &QTimer::timeout, this, [this] { advance(); });
}

LiveClock::~LiveClock() {
  scheduler_.setArmedHandler({});
  scheduler_.setTimeSource({});
}

void LiveClock::pump() {
  // Something happened that a resting frame has not seen.
  scheduler_.wakeFrames();
  advance();
}

void LiveClock::advance() {
  if (pumping_) return;  // a handler that runs a nested event loop must not re-enter
  if (mayAdvance && !mayAdvance()) {
    held_ = true;
    wake_.start(50);
    return;
  }
  held_ = false;
  pumping_ = true;
  scheduler_.catchUp(elapsedUs());
  if (afterAdvance) afterAdvance();
  pumping_ = false;
  reschedule();
}

std::optional<int> LiveClock::plannedWakeMs() const {
  if (!wake_.isActive()) return std::nullopt;
  return wake_.interval();
}

void LiveClock::reschedule() {
  const auto due = scheduler_.nextDueUs();
  if (!due) {
    wake_.stop();
    return;
  }
  const std::int64_t waitUs = *due - elapsedUs();
  // Round up: waking early would only sleep again.
  wake_.start(int(waitUs <= 0 ? 0 : (waitUs + 999) / 1000));
}

}  // namespace vokt
