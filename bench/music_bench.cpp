// SPDX-License-Identifier: GPL-3.0-or-later
// The music's costs on a sound server: how soon the music is heard again after StartMusic,
// the processor time it takes while it plays, and how far the position StopMusic keeps lies
// from the sound the sink really received. Prints "name value unit" lines.
//
//   music_bench [SECONDS]   the CPU figure over SECONDS of music (default 10)
//
// Run it against a server with a null sink (bench/music.sh starts one). The position figure
// records the sink's monitor with the server's recorder (parec) and is left out without it.

#include <sndfile.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "base/scheduler.h"
#include "media/music.h"
#include "platform/sound/sound_output.h"
#include "platform/sound/streaming_music_player.h"
#include "stage/menu_ports.h"
#include "stage/stage_state.h"

namespace {

constexpr int kRate = 44100;
// Every sample of the track names its frame: (frame mod 16384) + 1, never silent, so the
// last sample the sink received tells which frame it was.
constexpr int kPeriod = 16384;

void writeTrack(const QString& path, int seconds) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
  if (!f) qFatal("cannot write %s", qPrintable(path));
  std::vector<short> samples(std::size_t(kRate) * std::size_t(seconds));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = short(i % kPeriod + 1);
  sf_writef_short(f, samples.data(), sf_count_t(samples.size()));
  sf_close(f);
}

void spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

struct SoundPorts : vokt::MenuPorts {
  vokt::MusicPlayer& music() override { return player; }
  vokt::ProgramVolume& volume() override { return programVolume; }
  vokt::ProgramVolume programVolume;
  vokt::StreamingMusicPlayer player{programVolume};
};

// Records the monitor of the default sink as 16-bit mono at the track's rate, into a file:
// the recording never passes through this process, whose processor time is measured.
class Monitor {
 public:
  bool start() {
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (parec.isEmpty() || !dir_.isValid()) return false;
    file_.setFileName(dir_.filePath(QStringLiteral("monitor.raw")));
    process_.setStandardOutputFile(file_.fileName());
    process_.start(parec, {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                           QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                           QStringLiteral("--rate=%1").arg(kRate), QStringLiteral("--latency-msec=10")});
    return process_.waitForStarted(2000) && file_.open(QIODevice::ReadOnly);
  }
  // Everything recorded since the last call.
  QByteArray take() { return file_.readAll(); }
  ~Monitor() {
    process_.kill();
    process_.waitForFinished(2000);
  }

 private:
  QTemporaryDir dir_;
  QFile file_;
  QProcess process_;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int cpuSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  if (!vokt::SoundOutput::deviceAvailable()) {
    std::fprintf(stderr, "music_bench: no sound server, skipped\n");
    return 0;
  }

  QTemporaryDir dir;
  QDir(dir.path()).mkpath(QStringLiteral("Engine/Audio/Music"));
  writeTrack(dir.filePath(QStringLiteral("Engine/Audio/Music/track1.wav")), 30);

  vokt::Scheduler scheduler;
  vokt::DiscPaths disc(dir.path());
  vokt::RecordingErrorSink errors;
  SoundPorts ports;
  vokt::Menu m(scheduler, disc, errors, ports);
  m.MusicTrack = QStringLiteral("track1.wav");

  // The monitor keeps the null sink's latency low, as a sound card's would be.
  Monitor monitor;
  const bool recording = monitor.start();
  vokt::StartMusic(m);  // the server's first stream
  spin(500);
  vokt::StopMusic(m);
  spin(200);

  // StartMusic to the first buffer the output takes.
  std::vector<double> resume;
  for (int i = 0; i < 20; ++i) {
    QElapsedTimer clock;
    clock.start();
    vokt::StartMusic(m);
    while (ports.player.framesDelivered() == 0 && clock.elapsed() < 1000)
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    resume.push_back(double(clock.nsecsElapsed()) / 1e6);
    spin(150);
    vokt::StopMusic(m);
    spin(50);
  }
  std::printf("music_resume_ms %.2f ms\n", median(resume));
  std::fflush(stdout);

  // Processor time of the whole process while the music plays, the event loop otherwise idle.
  vokt::StartMusic(m);
  spin(500);
  const double cpu0 = processCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  spin(cpuSeconds * 1000);
  const double cpu = (processCpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9) * 100.0;
  vokt::StopMusic(m);
  std::printf("music_player_cpu_pct %.3f %%\n", cpu);
  std::fflush(stdout);

  if (!recording) {
    std::fprintf(stderr, "music_bench: parec not found, no position figure\n");
    return 0;
  }
  // The position StopMusic keeps against the last frame the sink received.
  std::vector<double> errorsMs;
  for (int i = 0; i < 7; ++i) {
    spin(300);
    monitor.take();
    vokt::StartMusic(m);
    spin(1200 + 97 * i);
    vokt::StopMusic(m);
    spin(400);
    const QByteArray bytes = monitor.take();
    const auto* s = reinterpret_cast<const std::int16_t*>(bytes.constData());
    qsizetype last = bytes.size() / 2 - 1;
    while (last >= 0 && s[last] == 0) --last;
    if (last < 0) continue;
    const std::int64_t saved = m.MusicPosition / 2;
    // The received frame nearest to the saved one with the last sample's value.
    const std::int64_t phase = s[last] - 1;
    std::int64_t received = saved - ((saved - phase) % kPeriod + kPeriod) % kPeriod;
    if (saved - received > kPeriod / 2) received += kPeriod;
    errorsMs.push_back(std::abs(double(saved - received)) * 1000.0 / kRate);
  }
  std::printf("music_position_error_ms %.2f ms\n", median(errorsMs));
  return 0;
}
