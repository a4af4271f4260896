// SPDX-License-Identifier: GPL-3.0-or-later
// Timings of the stage on a disc: one frame tick against a bare copy of the stage's pixels,
// the tick with its present painted at 1x and at twice the size,
// the side-panel redraw, the start-up up to the first stage frame (on the folder, and on an
// ISO 9660 image of it), decoding every picture of the disc on its own, and whole frames
// painted and flushed in a shown window.
//
//   vokt_bench [--disc DIR] [benchmark flags]   times the disc at DIR (default: a 26-feature
//                                               fixture disc made in a temporary folder)
//   vokt_bench [--disc DIR] --whole-frames N    N whole frames at 60 Hz, percentiles printed
//                                               as "name value unit"
//   vokt_bench --write-disc DIR                 writes that fixture disc to DIR and exits

#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include "app/main_window.h"
#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "base/picture/bitmap.h"
#include "base/picture/pixel_scale.h"
#include "platform/screen/draw_area_widget.h"
#include "program/program.h"
#include "stage/frame_loop.h"
#include "stage/menu_ports.h"
#include "stage/side_panel.h"
#include "support/disc_images.h"
#include "support/fixture_disc.h"

namespace {

QString g_disc;
QString g_image;  // a Joliet image of g_disc, made at start
std::optional<QTemporaryDir> g_imageDir;
std::optional<vokt::test::FixtureDisc> g_fixture;

// The program as it stands after start-up on the disc, with silent ports.
struct Started {
  Started() : program(g_disc, {}, scheduler, errors, ports) {
    program.createMainWindow();
    program.DXTimerActivate();
    if (!errors.reports.isEmpty())
      qWarning("start-up reported: %s", qPrintable(errors.reports.join(QLatin1Char('\n'))));
  }
  vokt::Scheduler scheduler;
  vokt::RecordingErrorSink errors;
  vokt::MenuPorts ports;
  vokt::Program program;
};

// One frame with the row drifting right under the pointer, as while a reader looks around.
void FrameTick(benchmark::State& state) {
  Started s;
  vokt::Menu& m = s.program.menu;
  vokt::DXDrawMouseMove(m, 400, 200);
  vokt::DXTimerTimer(m);  // the first frame also draws the side panel
  for (auto _ : state) {
    vokt::DXTimerTimer(m);
    benchmark::DoNotOptimize(m.DXDraw.front().constBits());
  }
}
BENCHMARK(FrameTick)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(7)->ReportAggregatesOnly(true);

// One frame as above, then what it presented painted into a shown stage at `scale`: the
// boxes enlarged pixel by pixel into the window's backing store.
void framePresent(benchmark::State& state, int scale) {
  Started s;
  vokt::Menu& m = s.program.menu;
  vokt::DrawAreaWidget stage(m.DXDraw, nullptr);
  stage.setScale(scale);
  stage.show();
  QApplication::processEvents();
  vokt::DXDrawMouseMove(m, 400, 200);
  vokt::DXTimerTimer(m);
  for (auto _ : state) {
    vokt::DXTimerTimer(m);
    stage.repaint(vokt::shownRegion(m.DXDraw.presentedRegion(), scale));
  }
  if (stage.paintCount() < int(state.iterations()) / 2) state.SkipWithError("the frames presented nothing");
}
void FramePresent(benchmark::State& state) { framePresent(state, 1); }
void FramePresentScaled(benchmark::State& state) { framePresent(state, 2); }
BENCHMARK(FramePresent)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(FramePresentScaled)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The floor: copying a 518 x 440 picture of 4-byte pixels once.
void BareStageCopy(benchmark::State& state) {
  QImage from(vokt::kStageWidth, vokt::kStageHeight, QImage::Format_RGB32);
  QImage to(vokt::kStageWidth, vokt::kStageHeight, QImage::Format_RGB32);
  from.fill(0xFF102030u);
  to.fill(0u);
  for (auto _ : state) {
    std::memcpy(to.bits(), from.constBits(), std::size_t(from.sizeInBytes()));
    benchmark::DoNotOptimize(to.constBits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BareStageCopy)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The side panel with every category open, the most it ever draws.
void SidePanelRedraw(benchmark::State& state) {
  Started s;
  vokt::Menu& m = s.program.menu;
  m.PanelOpenMask = QStringLiteral("11111");
  for (auto _ : state) {
    vokt::RedrawSidePanel(m);
    benchmark::DoNotOptimize(m.DXDraw1.front().constBits());
  }
}
BENCHMARK(SidePanelRedraw)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Creating the main window (control files, catalogue, every picture, the banner picks) up to
// the first stage frame presented.
void startUp(benchmark::State& state, const QString& disc) {
  for (auto _ : state) {
    vokt::Scheduler scheduler;
    vokt::RecordingErrorSink errors;
    vokt::MenuPorts ports;
    vokt::Program program(disc, {}, scheduler, errors, ports);
    program.createMainWindow();
    program.DXTimerActivate();
    vokt::DXTimerTimer(program.menu);
    benchmark::DoNotOptimize(program.menu.DXDraw.presentCount());
    if (!errors.reports.isEmpty()) state.SkipWithError(errors.reports.first().toStdString().c_str());
  }
}
void StartupToFirstFrame(benchmark::State& state) { startUp(state, g_disc); }
BENCHMARK(StartupToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same from an image of the disc: each start opens the image and reads its directory.
void StartupToFirstFrameImage(benchmark::State& state) { startUp(state, g_image); }
BENCHMARK(StartupToFirstFrameImage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Reading and decoding every BMP picture of the disc, nothing else.
void DecodeEveryPicture(benchmark::State& state) {
  QStringList files;
  for (const char* folder : {"Engine", "Database"}) {
    QDirIterator it(g_disc + QLatin1Char('/') + QLatin1String(folder), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (path.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) files << path;
    }
  }
  const vokt::DiscPaths disc(QStringLiteral("/"));
  for (auto _ : state) {
    for (const QString& path : files) {
      QFile file(path);
      file.open(QIODevice::ReadOnly);
      const QImage image = vokt::decodeBitmap(file.readAll());
      benchmark::DoNotOptimize(image.constBits());
    }
  }
  state.counters["pictures"] = double(files.size());
}
BENCHMARK(DecodeEveryPicture)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// CPU time of this thread so far, in milliseconds.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Whole frames as the live program makes them, in a shown main window: the tick, composing and
// handing the changed boxes to the window system (put straight onto the window on X11, else
// painted into the window's backing store and flushed), paced at 60 Hz with the row drifting.
// Printed with the bare stage copy timed in the same run, as milliseconds:
// "frame_whole_ms_p50", "frame_whole_ms_p99" (wall clock, waits on the window system
// included), "frame_whole_cpu_ms_p50", "frame_whole_cpu_ms_p99" (this thread's CPU time),
// and "frame_bare_copy_ms_p50". What a frame costs against the least it could cost, the put
// and the server's copy included, is bench/floors.sh's ratio to the floor programs.
int wholeFrames(int count) {
  using Clock = std::chrono::steady_clock;
  Started s;
  vokt::Menu& m = s.program.menu;
  s.program.mainPos = QPoint(0, 0);
  vokt::MainWindow window(s.program);
  window.sync();
  window.show();
  QElapsedTimer waited;
  waited.start();
  while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 3000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  vokt::DXDrawMouseMove(m, 400, 200);

  QImage from(vokt::kStageWidth, vokt::kStageHeight, QImage::Format_RGB32);
  QImage to(vokt::kStageWidth, vokt::kStageHeight, QImage::Format_RGB32);
  from.fill(0xFF102030u);
  std::vector<double> whole, wholeCpu, bare;
  const auto period = std::chrono::microseconds(16667);
  auto next = Clock::now();
  const int warmUp = 60;
  const int paintsBefore = window.stage()->paintCount();
  for (int i = 0; i < warmUp + count; ++i) {
    std::this_thread::sleep_until(next);
    next += period;
    const auto start = Clock::now();
    const double cpuStart = threadCpuMs();
    // The present puts what changed on the screen, or has it painted: the event loop paints
    // and flushes that now.
    vokt::DXTimerTimer(m);
    QApplication::processEvents();
    const auto end = Clock::now();
    const double cpu = threadCpuMs() - cpuStart;
    std::memcpy(to.bits(), from.constBits(), std::size_t(from.sizeInBytes()));
    benchmark::DoNotOptimize(to.constBits());
    const auto copied = Clock::now();
    if (i < warmUp) continue;
    whole.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    wholeCpu.push_back(cpu);
    bare.push_back(std::chrono::duration<double, std::milli>(copied - end).count());
  }
  const int paints = window.stage()->paintCount() - paintsBefore;
  auto percentile = [](std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
  };
  const double p50 = percentile(whole, 0.5);
  const double bare50 = percentile(bare, 0.5);
  std::printf("frame_whole_ms_p50 %.4f ms\n", p50);
  std::printf("frame_whole_ms_p99 %.4f ms\n", percentile(whole, 0.99));
  std::printf("frame_whole_cpu_ms_p50 %.4f ms\n", percentile(wholeCpu, 0.5));
  std::printf("frame_whole_cpu_ms_p99 %.4f ms\n", percentile(wholeCpu, 0.99));
  std::printf("frame_bare_copy_ms_p50 %.4f ms\n", bare50);
  std::printf("frame_whole_paints %d of %d\n", paints, warmUp + count);
  return 0;
}

bool copyTree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = to + source.mid(from.size());
    QDir().mkpath(QFileInfo(target).path());
    QFile::remove(target);
    if (!QFile::copy(source, target)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Headless unless a display is asked for (the whole-frame run goes to a virtual display).
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<char*> rest = {argv[0]};
  int wholeFrameCount = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--disc") == 0 && i + 1 < argc) {
      g_disc = QString::fromLocal8Bit(argv[++i]);
    } else if (std::strcmp(argv[i], "--whole-frames") == 0 && i + 1 < argc) {
      wholeFrameCount = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--write-disc") == 0 && i + 1 < argc) {
      vokt::test::FixtureDisc disc;
      disc.makeMinimal(vokt::kMaxFeatures);
      return copyTree(disc.root(), QString::fromLocal8Bit(argv[++i])) ? 0 : 1;
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (g_disc.isEmpty()) {
    g_fixture.emplace();
    g_fixture->makeMinimal(vokt::kMaxFeatures);
    g_disc = g_fixture->root();
  }
  if (wholeFrameCount > 0) return wholeFrames(wholeFrameCount);
  g_imageDir.emplace();
  g_image = vokt::test::makeImage(g_disc, g_imageDir->filePath(QStringLiteral("disc.iso")),
                                  vokt::test::ImageKind::Joliet);
  int count = int(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
