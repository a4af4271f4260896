// SPDX-License-Identifier: GPL-3.0-or-later
// Music and movie sound when the sound server goes away and comes back: each test runs a
// private server of its own (its own runtime folder and socket, a null sink), kills it and
// starts it again. The music comes back by itself within two seconds of the server's return,
// at the place it had reached; a track asked for while there is no server begins when one
// comes; a lost server never holds up the thread that asks; a movie's pictures go on while
// the server is away and its sound is heard again when it is back. The menu's timers run on
// the stepped scheduler; only the server, the sound and the movie are waited for in real time.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>

#include "base/error_report.h"
#include "base/program_volume.h"
#include "platform/movie/movie_player.h"
#include "platform/sound/sound_output.h"
#include "platform/sound/streaming_music_player.h"
#include "program/program.h"
#include "stage/menu_ports.h"
#include "support/event_loop.h"
#include "support/recording_ports.h"
#include "support/scoped_env.h"

namespace vokt {
namespace {

// A sound server of the test's own, reached through PULSE_SERVER.
class PrivateServer {
 public:
  PrivateServer() : env_("PULSE_SERVER", "unix:" + socket().toLocal8Bit()) {}
  ~PrivateServer() { kill(); }

  static QString program() { return QStandardPaths::findExecutable(QStringLiteral("pulseaudio")); }
  QString socket() const { return dir_.filePath(QStringLiteral("native")); }

  // Starts the server and waits until it takes connections.
  bool start() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir_.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    process_.setProcessEnvironment(env);
    process_.setStandardOutputFile(dir_.filePath(QStringLiteral("log")));
    process_.setStandardErrorFile(dir_.filePath(QStringLiteral("log")), QIODevice::Append);
    process_.start(program(), {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                               QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                               QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"),
                               QStringLiteral("module-null-sink"), QStringLiteral("-L"),
                               QStringLiteral("module-native-protocol-unix socket=") + socket()});
    if (!process_.waitForStarted(5000)) return false;
    return test::runUntil([&] { return QFile::exists(socket()); }, 10000);
  }

  // Stops the server where it is (it takes connections and answers nothing), or lets it go on.
  void hang(bool on) { ::kill(pid_t(process_.processId()), on ? SIGSTOP : SIGCONT); }

  // Streams the server plays now, through its own control program; -1 without it.
  static int streams() {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0) return -1;
    return int(pactl.readAllStandardOutput().count('\n'));
  }

  // Ends the server at once, as a crash would, and takes its socket away.
  void kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
    QFile::remove(socket());
  }

 private:
  QTemporaryDir dir_;
  test::ScopedEnv env_;
  QProcess process_;
};

struct SoundPorts : RecordingPorts {
  MusicPlayer& music() override { return player; }
  StreamingMusicPlayer player{programVolume};
};

// Bytes of track1.wav (16-bit mono at 11025 Hz) in a second.
constexpr std::int64_t kSecond = 2 * 11025;
// How soon after the server's return the music is heard again.
constexpr int kBackWithinMs = 2000;

class MusicServerRestart : public ::testing::Test {
 protected:
  void SetUp() override {
    if (PrivateServer::program().isEmpty()) GTEST_SKIP() << "pulseaudio is not installed";
    program.createMainWindow();
    ASSERT_TRUE(program.created) << errors.reports.join(QLatin1Char('\n')).toStdString();
  }

  // The music's heard place advances by `bytes` within `ms`.
  bool advances(std::int64_t bytes, int ms) {
    const std::int64_t from = ports.player.heardPosition();
    return test::runUntil([&] { return ports.player.heardPosition() >= from + bytes; }, ms);
  }

  // Calls that must come back at once whatever the server does.
  void expectNoWait() {
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 10; ++i) {
      (void)ports.player.playing();
      (void)ports.player.heardPosition();
    }
    EXPECT_LT(clock.elapsed(), 100);
  }

  PrivateServer server;
  Scheduler scheduler;
  RecordingErrorSink errors;
  SoundPorts ports;
  Program program{QStringLiteral(VOKT_SOURCE_DIR "/disc"), {}, scheduler, errors, ports};
  Menu& m = program.menu;
};

TEST_F(MusicServerRestart, MusicComesBackAtItsPlaceWhenTheServerReturns) {
  ASSERT_TRUE(server.start());
  ASSERT_TRUE(SoundOutput::deviceAvailable());
  program.DXTimerActivate();
  scheduler.advanceMs(1000);  // the music starts
  ASSERT_TRUE(ports.player.playing());
  ASSERT_TRUE(advances(kSecond / 2, 8000)) << "the music never played";

  server.kill();
  expectNoWait();
  test::runFor(1000);
  expectNoWait();
  const std::int64_t atLoss = ports.player.heardPosition();
  EXPECT_TRUE(ports.player.playing()) << "the music gave up on the server";
  EXPECT_FALSE(advances(kSecond / 10, 500)) << "no server, yet the music went on";

  ASSERT_TRUE(server.start());
  EXPECT_TRUE(advances(kSecond / 10, kBackWithinMs)) << "the music did not come back";
  // Where it was: on from the place it had reached, not from the start nor far beyond.
  const std::int64_t back = ports.player.heardPosition();
  EXPECT_GE(back, atLoss);
  EXPECT_LT(back, atLoss + kSecond * (kBackWithinMs + 1000) / 1000);

  program.DXTimerDeactivate();
  EXPECT_GE(m.MusicPosition, atLoss);
  EXPECT_TRUE(errors.reports.isEmpty());
}

// Soon after the music is asked for, and long after (when the server is looked for less often).
TEST_F(MusicServerRestart, MusicWaitsForAServerThatComesAfterIt) {
  for (const int absentMs : {700, 11000}) {
    SCOPED_TRACE(absentMs);
    program.DXTimerActivate();
    scheduler.advanceMs(1000);  // the music is asked for: no server
    EXPECT_TRUE(m.MusicStarted);
    EXPECT_FALSE(ports.player.playing());
    expectNoWait();
    test::runFor(absentMs);

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(advances(kSecond / 10, kBackWithinMs)) << "the music did not begin";
    EXPECT_TRUE(ports.player.playing());
    program.DXTimerDeactivate();
    EXPECT_GT(m.MusicPosition, 0);
    server.kill();
    // The server's end is heard of before the music is asked for again, as it would be long
    // before a reader's next: asked for first, the music would go to a server that is gone
    // but not yet known to be, and wait there as for one lost while playing.
    EXPECT_TRUE(test::runUntil([] { return !SoundOutput::deviceAvailable(); }, 5000));
  }
  EXPECT_TRUE(errors.reports.isEmpty());
}

TEST_F(MusicServerRestart, AStopWhileTheServerIsAwayKeepsThePlace) {
  ASSERT_TRUE(server.start());
  program.DXTimerActivate();
  scheduler.advanceMs(1000);
  ASSERT_TRUE(advances(kSecond, 8000));
  server.kill();
  test::runFor(500);
  // The program goes to the background while the server is away, and comes back after it.
  program.DXTimerDeactivate();
  const std::int64_t kept = m.MusicPosition;
  EXPECT_GE(kept, kSecond);
  EXPECT_FALSE(ports.player.playing());

  ASSERT_TRUE(server.start());
  program.DXTimerActivate();
  scheduler.advanceMs(1000);
  EXPECT_TRUE(advances(kSecond / 10, kBackWithinMs)) << "the music did not come back";
  EXPECT_GE(ports.player.heardPosition(), kept);
  EXPECT_LT(ports.player.heardPosition(), kept + 3 * kSecond);
  EXPECT_TRUE(errors.reports.isEmpty());
}

TEST_F(MusicServerRestart, AServerThatHangsHoldsNothingUp) {
  ASSERT_TRUE(server.start());
  program.DXTimerActivate();
  scheduler.advanceMs(1000);
  ASSERT_TRUE(advances(kSecond / 2, 8000));
  server.hang(true);
  test::runFor(300);
  QElapsedTimer clock;
  clock.start();
  program.DXTimerDeactivate();
  program.DXTimerActivate();
  scheduler.advanceMs(1000);  // the music is asked for again
  expectNoWait();
  program.DXTimerDeactivate();
  EXPECT_LT(clock.elapsed(), 300) << "the menu waited on a server that answers nothing";
  server.hang(false);
  program.DXTimerActivate();
  scheduler.advanceMs(1000);
  EXPECT_TRUE(advances(kSecond / 10, kBackWithinMs));
  EXPECT_TRUE(errors.reports.isEmpty());
}

TEST_F(MusicServerRestart, AMoviesPicturesGoOnWhileTheServerIsAwayAndItsSoundComesBack) {
  ASSERT_TRUE(server.start());
  ASSERT_TRUE(SoundOutput::deviceAvailable());
  if (PrivateServer::streams() < 0) GTEST_SKIP() << "pactl is not installed";
  MoviePlayer movie(ports.programVolume);
  ASSERT_EQ(movie.open(QStringLiteral(VOKT_SOURCE_DIR "/disc/Database/Video/hollow.mpg")), QString());
  movie.play();
  ASSERT_TRUE(test::runUntil([&] { return movie.soundPlaying() && movie.positionUs() >= 300'000; }, 3000));
  EXPECT_EQ(PrivateServer::streams(), 1);

  server.kill();
  const std::int64_t atLoss = movie.positionUs();
  EXPECT_TRUE(test::runUntil([&] { return movie.positionUs() >= atLoss + 700'000; }, 1200))
      << "the pictures waited for a server that was gone";
  EXPECT_TRUE(movie.soundPlaying());

  ASSERT_TRUE(server.start());
  EXPECT_TRUE(test::runUntil([&] { return PrivateServer::streams() == 1; }, kBackWithinMs))
      << "the movie's sound did not come back";
  EXPECT_TRUE(movie.soundPlaying());
  EXPECT_TRUE(test::runUntil([&] { return movie.atEnd(); }, 5000));
  EXPECT_TRUE(errors.reports.isEmpty());
}

}  // namespace
}  // namespace vokt
