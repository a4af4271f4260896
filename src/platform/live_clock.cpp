#include "platform/live_clock.h"

#include "platform/scheduler.h"

namespace vokt {

LiveClock::LiveClock(Scheduler& scheduler, QObject* parent) : QObject(parent), scheduler_(scheduler) {
  elapsed_.start();
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  connect(&wake_, &QTimer::timeout, this, [this] { pump(); });
}

void LiveClock::pump() {
  if (pumping_) return;  // a handler that runs a nested event loop must not re-enter
  if (mayAdvance && !mayAdvance()) {
    wake_.start(50);
    return;
  }
  pumping_ = true;
  // The scheduler's clock starts at 0 when this clock starts.
  scheduler_.catchUp(elapsedUs());
  if (afterAdvance) afterAdvance();
  pumping_ = false;
  reschedule();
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
