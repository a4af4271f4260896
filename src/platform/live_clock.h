// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Feeds a scheduler from the real clock: sleeps until the next timer or frame falls due, then
// advances the scheduler to the present. With nothing enabled it does not wake at all. It is
// also the scheduler's time source, so a timer enabled from an event after an idle spell
// counts from that moment, and it hears of every timer armed outside an advance, so such a
// timer is woken for even when no pump follows the event that armed it.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>

namespace vokt {

class Scheduler;

class LiveClock : public QObject {
  Q_OBJECT
 public:
  // Microseconds since the clock started.
  using TimeSource = std::function<std::int64_t()>;

  explicit LiveClock(Scheduler& scheduler, QObject* parent = nullptr);
  // On a given time source (tests step it by hand).
  LiveClock(Scheduler& scheduler, TimeSource nowUs, QObject* parent = nullptr);
  ~LiveClock() override;

  // Called after every advance (to mirror the state into widgets).
  std::function<void()> afterAdvance;
  // While this says no, the clock is held (a message box is up).
  std::function<bool()> mayAdvance;

  // Wakes resting frames, advances to now and plans the next wake-up; call after any event
  // that may arm a timer or change what the frames show.
  void pump();
  // Advances to now and plans the next wake-up, leaving resting frames at rest: what the
  // clock's own wake-up does.
  void advance();
  std::int64_t elapsedUs() const { return now_(); }
  // The wake-up planned, in ms from when it was planned; none when nothing is enabled.
  std::optional<int> plannedWakeMs() const;

 private:
  void reschedule();
  Scheduler& scheduler_;
  QElapsedTimer elapsed_;
  TimeSource now_;
  QTimer wake_;
  bool pumping_ = false;
  bool held_ = false;
};

}  // namespace vokt
