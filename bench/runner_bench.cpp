// SPDX-License-Identifier: GPL-3.0-or-later
// How soon a launcher button's program is running: from the press (the target's kind read
// through the disc, then the runner started) to the runner's process executing its first line,
// from a disc folder and from a disc image (whose copy is made first); and how long the press
// holds the menu's thread, which draws the frames meanwhile.
//
//   runner_bench [RUNS]    prints runner_start_ms, runner_start_max_ms, runner_start_image_ms,
//                          runner_press_blocks_ms as "name value unit" lines

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "app/app_ports.h"
#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "launch/launch_target.h"

namespace {

std::int64_t realNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
}

// A Windows program's header: MZ, then PE at 0x40.
QByteArray windowsProgram() {
  QByteArray bytes(0x200, '\0');
  bytes[0] = 'M', bytes[1] = 'Z', bytes[0x3C] = 0x40;
  bytes.replace(0x40, 4, QByteArray("PE\0\0", 4));
  return bytes;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Run {
  double startMs;
  double blockedMs;
};

// Presses the button once: the time until the runner wrote its first line, and how long the
// press itself took on this thread.
Run press(vokt::AppPorts& ports, const vokt::DiscPaths& disc, const QString& discPath, const QString& stamp) {
  QFile::remove(stamp);
  const std::int64_t t0 = realNs();
  QElapsedTimer blocked;
  blocked.start();
  const vokt::ProgramKind kind = vokt::launchKind(disc, discPath);
  ports.runProgram(kind, *disc.resolve(discPath));
  const double blockedMs = blocked.nsecsElapsed() / 1e6;
  QElapsedTimer wait;
  wait.start();
  while (!QFile::exists(stamp) || QFile(stamp).size() == 0) {
    if (wait.elapsed() > 10'000) qFatal("the runner never started");
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QThread::usleep(200);
  }
  QFile file(stamp);
  file.open(QIODevice::ReadOnly);
  const std::int64_t t1 = file.readAll().trimmed().toLongLong();
  return {double(t1 - t0) / 1e6, blockedMs};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  QTemporaryDir work;
  const QString bin = work.filePath(QStringLiteral("bin"));
  const QString stamp = work.filePath(QStringLiteral("started"));
  // The stand-in runner notes the time it runs its first line.
  write(bin + QStringLiteral("/wine"),
        QStringLiteral("#!/bin/sh\n/bin/date +%s%N > '%1'\n").arg(stamp).toUtf8());
  QFile::setPermissions(bin + QStringLiteral("/wine"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("PATH", bin.toUtf8());
  qputenv("XDG_CACHE_HOME", work.filePath(QStringLiteral("cache")).toUtf8());
  const QString folder = work.filePath(QStringLiteral("disc"));
  write(folder + QStringLiteral("/Exes/Demo/DEMO.EXE"), windowsProgram());
  write(folder + QStringLiteral("/Exes/Demo/DATA.BIN"), QByteArray(4 << 20, 'd'));
  const QString discPath = QStringLiteral("Exes\\Demo\\demo.exe");

  vokt::RecordingErrorSink errors;
  std::vector<double> starts, blocked, imageStarts;
  {
    vokt::DiscPaths disc(folder);
    vokt::AppPorts ports;
    ports.setDisc(&disc);
    ports.setErrors(&errors);
    ports.setRunnerSettings(work.filePath(QStringLiteral("none.conf")));
    for (int i = 0; i < runs; ++i) {
      const Run run = press(ports, disc, discPath, stamp);
      starts.push_back(run.startMs);
      blocked.push_back(run.blockedMs);
    }
  }
  // From an image, a fresh copy every time (its cache emptied), as a first press finds it.
  const QString image = work.filePath(QStringLiteral("disc.iso"));
  if (QProcess::execute(QStringLiteral("/usr/bin/xorriso"),
                        {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-quiet"),
                         QStringLiteral("-J"), QStringLiteral("-o"), image, folder}) == 0) {
    vokt::DiscPaths disc(image);
    vokt::AppPorts ports;
    ports.setDisc(&disc);
    ports.setErrors(&errors);
    ports.setRunnerSettings(work.filePath(QStringLiteral("none.conf")));
    for (int i = 0; i < std::min(runs, 5); ++i) {
      QDir(work.filePath(QStringLiteral("cache"))).removeRecursively();
      imageStarts.push_back(press(ports, disc, discPath, stamp).startMs);
    }
  }
  if (!errors.reports.isEmpty()) {
    std::fprintf(stderr, "runner_bench: %s\n", qPrintable(errors.reports.join(QLatin1Char('\n'))));
    return 1;
  }
  std::printf("runner_start_ms %.2f ms\n", median(starts));
  std::printf("runner_start_max_ms %.2f ms\n", *std::max_element(starts.begin(), starts.end()));
  std::printf("runner_press_blocks_ms %.2f ms\n", median(blocked));
  if (imageStarts.empty())
    std::printf("unmeasured runner_start_image_ms: xorriso could not make the image\n");
  else
    std::printf("runner_start_image_ms %.2f ms\n", median(imageStarts));
  return 0;
}
