// SPDX-License-Identifier: GPL-3.0-or-later
// The music through whatever sound server there is. With one (CI starts a private server with
// a null sink), the sample disc's track reaches the sink, and a stop and a resume carry the
// position on. With none, nothing plays, nothing waits and the menu's steps still run. The
// same test passes both ways.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <functional>
#include <memory>

#include "base/error_report.h"
#include "base/program_volume.h"
#include "platform/sound/sound_output.h"
#include "platform/sound/streaming_music_player.h"
#include "program/program.h"
#include "stage/menu_ports.h"
#include "support/event_loop.h"
#include "support/recording_ports.h"

namespace vokt {
namespace {

// Records the monitor of the server's default sink with the server's own recorder, keeping
// the loudest sample heard. Not listening where the recorder is not installed.
class SinkMonitor {
 public:
  SinkMonitor() {
    const QString recorder = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (recorder.isEmpty()) return;
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
      const QByteArray bytes = process_.readAllStandardOutput();
      const auto* s = reinterpret_cast<const std::int16_t*>(bytes.constData());
      for (qsizetype i = 0; i < bytes.size() / 2; ++i) peak_ = std::max(peak_, std::abs(int(s[i])));
    });
    process_.start(recorder, {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                              QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                              QStringLiteral("--rate=11025"), QStringLiteral("--latency-msec=20")});
    listening_ = process_.waitForStarted(2000);
  }
  ~SinkMonitor() {
    process_.kill();
    process_.waitForFinished(2000);
  }
  bool listening() const { return listening_; }
  int peak() const { return peak_; }

 private:
  QProcess process_;
  bool listening_ = false;
  int peak_ = 0;
};

struct SoundPorts : RecordingPorts {
  MusicPlayer& music() override { return player; }
  StreamingMusicPlayer player{programVolume};
};

// Bytes of track1.wav (16-bit mono at 11025 Hz) in a second.
constexpr std::int64_t kSecond = 2 * 11025;

TEST(MusicOutput, PlaysStopsAndResumesOnTheSampleDisc) {
  Scheduler scheduler;
  RecordingErrorSink errors;
  SoundPorts ports;
  Program program(QStringLiteral(VOKT_SOURCE_DIR "/disc"), {}, scheduler, errors, ports);
  Menu& m = program.menu;
  program.createMainWindow();
  ASSERT_TRUE(program.created) << errors.reports.join(QLatin1Char('\n')).toStdString();
  ASSERT_FALSE(m.MusicOff);
  const bool server = SoundOutput::deviceAvailable();
  std::optional<SinkMonitor> monitor;
  if (server) monitor.emplace();

  QElapsedTimer clock;
  clock.start();
  program.DXTimerActivate();
  scheduler.advanceMs(1000);  // the music starts
  EXPECT_TRUE(m.MusicStarted);
  EXPECT_EQ(ports.player.playing(), server);
  if (server) {
    // About a second of sound; an idle null sink may take a while to begin.
    EXPECT_TRUE(test::runUntil([&] { return ports.player.heardPosition() >= kSecond; }, 8000));
  }
  program.DXTimerDeactivate();
  EXPECT_FALSE(ports.player.playing());
  const std::int64_t first = m.MusicPosition;
  program.DXTimerActivate();
  scheduler.advanceMs(1000);  // resumes where it stopped
  if (server) {
    EXPECT_GE(first, kSecond);
    EXPECT_EQ(first % 2, 0);
    EXPECT_TRUE(ports.player.playing());
    EXPECT_TRUE(test::runUntil([&] { return ports.player.heardPosition() >= first + kSecond / 2; }, 8000));
  }
  program.DXTimerDeactivate();
  if (server) {
    EXPECT_GE(m.MusicPosition, first + kSecond / 2);
    EXPECT_LT(m.MusicPosition, first + 4 * kSecond);
    if (monitor->listening()) {
      test::runUntil([&] { return monitor->peak() > 1000; }, 2000);
      EXPECT_GT(monitor->peak(), 1000) << "the sink heard only silence";
    }
  } else {
    // Without a server: nothing played, nothing was saved, and nothing waited.
    EXPECT_EQ(m.MusicPosition, 0);
    EXPECT_LT(clock.elapsed(), 1000);
  }
  EXPECT_TRUE(errors.reports.isEmpty());
}

}  // namespace
}  // namespace vokt
