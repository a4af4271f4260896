// SPDX-License-Identifier: GPL-3.0-or-later
// How soon the menu under --watch shows an editor's change: from a feature file written on a
// copy of the disc to the first stage frame presented after the disc was read again, through
// the real file-system notification, the settle timer and the live clock.
//
//   watch_bench DISC [RUNS]    prints watch_reload_ms (the median) and watch_reload_max_ms

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "base/error_report.h"
#include "platform/disc_watcher.h"
#include "platform/live_clock.h"
#include "program/program.h"
#include "stage/menu_ports.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: watch_bench DISC [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  QTemporaryDir dir;
  std::filesystem::copy(argv[1], dir.path().toStdString(), std::filesystem::copy_options::recursive);
  const QString feature = dir.filePath(QStringLiteral("Database/Control/featur0.txt"));
  QFile original(feature);
  if (!original.open(QIODevice::ReadOnly)) {
    std::printf("unmeasured watch_reload_ms: the disc has no Database/Control/featur0.txt\n");
    return 0;
  }
  const QByteArray bytes = original.readAll();
  original.close();

  vokt::Scheduler scheduler;
  vokt::RecordingErrorSink errors;
  vokt::MenuPorts ports;
  vokt::Program program(dir.path(), {}, scheduler, errors, ports);
  program.createMainWindow();
  program.DXTimerActivate();
  program.Image1Click();
  vokt::LiveClock clock(scheduler);
  vokt::DiscWatcher watcher(dir.path(), scheduler);
  bool reloaded = false;
  bool shown = false;
  QElapsedTimer sinceWrite;
  std::vector<double> ms;
  watcher.onSettled = [&] {
    program.reloadDisc();
    reloaded = true;
  };
  program.menu.DXDraw.setPresentHandler([&] {
    if (!reloaded || shown) return;
    shown = true;
    ms.push_back(double(sinceWrite.nsecsElapsed()) / 1e6);
  });
  clock.pump();
  for (int n = 0; n < runs; ++n) {
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 300) app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    reloaded = shown = false;
    QFile f(feature);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    sinceWrite.start();
    f.write(QByteArray(bytes).replace("Starfall Legion", "Starfall Legion " + QByteArray::number(n)));
    f.close();
    while (!shown && sinceWrite.elapsed() < 5000) app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!shown) {
      std::printf("unmeasured watch_reload_ms: no frame followed a change within 5 s\n");
      return 0;
    }
  }
  if (!errors.reports.isEmpty())
    std::fprintf(stderr, "reported: %s\n", qPrintable(errors.reports.join(QLatin1Char('\n'))));
  std::sort(ms.begin(), ms.end());
  std::printf("watch_reload_ms %.1f ms\n", ms[ms.size() / 2]);
  std::printf("watch_reload_max_ms %.1f ms\n", ms.back());
  return 0;
}
