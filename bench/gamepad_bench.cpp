// SPDX-License-Identifier: GPL-3.0-or-later
// What game controllers cost a still menu, on the live clock and SDL's real controller part:
//   gamepad_idle_wakeups_per_s  no controller, the window active: context switches of all the
//                               process's threads per second (a look for a controller a second)
//   gamepad_polls_per_s_still   a virtual controller attached, nothing moving: reads per second
//
//   gamepad_bench [SECONDS]     (default 10 s per figure)
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/scheduler.h"
#include "platform/input/gamepads.h"
#include "platform/live_clock.h"
#include "support/virtual_controller.h"

namespace {

// Context switches, voluntary or not, of every thread of this process: each is one wake-up.
long long switches() {
  long long n = 0;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  static const QRegularExpression line(QStringLiteral("ctxt_switches:\\s*(\\d+)"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile status(tasks.filePath(task) + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromLatin1(status.readAll());
    for (auto it = line.globalMatch(text); it.hasNext();) n += it.next().captured(1).toLongLong();
  }
  return n;
}

// Runs the event loop for about `seconds`; returns how long it really ran, in seconds.
double run(double seconds) {
  QElapsedTimer ran;
  ran.start();
  QEventLoop loop;
  QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
  return double(ran.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  vokt::Scheduler scheduler;
  vokt::LiveClock clock(scheduler);
  // A still stage: its frames find nothing to do and rest.
  scheduler.setFrameHandler([&] { scheduler.restFrames(); });
  scheduler.setFrameTimerEnabled(true);
  scheduler.setActive(true);
  vokt::Gamepads pads(scheduler);
  if (!pads.available()) {
    std::printf("unmeasured gamepad_idle_wakeups_per_s: SDL's game controller part did not start\n");
    std::printf("unmeasured gamepad_polls_per_s_still: SDL's game controller part did not start\n");
    return 0;
  }
  pads.setActive(true);
  clock.pump();
  run(0.5);

  // The window starts just after a look and lasts a quarter second past `seconds` whole
  // seconds, so it holds as many looks as it counts seconds, neither edge cutting one off;
  // the wake-up that ends it is the benchmark's own, not counted.
  const int whole = std::max(1, int(seconds));
  for (const std::int64_t looks = pads.polls(); pads.polls() == looks;) run(0.002);
  const long long before = switches();
  run(whole + 0.25);
  const long long after = switches();
  std::printf("gamepad_idle_wakeups_per_s %.2f per_s\n", double(after - before - 1) / whole);

  vokt::test::VirtualController controller;
  run(1.5);  // found by the once-a-second look
  if (!controller.attached() || pads.attached() != 1) {
    std::printf("unmeasured gamepad_polls_per_s_still: the virtual controller was not picked up\n");
    return 0;
  }
  const std::int64_t polls = pads.polls();
  const double still = run(seconds);
  std::printf("gamepad_polls_per_s_still %.2f per_s\n", double(pads.polls() - polls) / still);
  std::fflush(stdout);
  return 0;
}
