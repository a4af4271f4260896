#pragma once
// Feeds a scheduler from the real clock: sleeps until the next timer or frame falls due, then
// advances the scheduler to the present. With nothing enabled it does not wake at all.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

namespace vokt {

class Scheduler;

class LiveClock : public QObject {
  Q_OBJECT
 public:
  explicit LiveClock(Scheduler& scheduler, QObject* parent = nullptr);

  // Called after every advance (to mirror the state into widgets).
  std::function<void()> afterAdvance;
  // While this says no, the clock is held (a message box is up).
  std::function<bool()> mayAdvance;

  // Advances to now and plans the next wake-up; call after any event that may arm a timer.
  void pump();
  std::int64_t elapsedUs() const { return elapsed_.nsecsElapsed() / 1000; }

 private:
  void reschedule();
  Scheduler& scheduler_;
  QElapsedTimer elapsed_;
  QTimer wake_;
  bool pumping_ = false;
};

}  // namespace vokt
