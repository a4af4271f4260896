// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The event loop run for real time, for tests of what works on its own threads and timers (the
// sound output, the movie player): briefly asleep between passes, as the program is.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace vokt::test {

// Runs the event loop until `done` holds or `ms` have passed; true if it holds.
inline bool runUntil(const std::function<bool()>& done, int ms = 10'000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

inline void runFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  runUntil([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

}  // namespace vokt::test
