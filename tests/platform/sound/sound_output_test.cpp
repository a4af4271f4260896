// SPDX-License-Identifier: GPL-3.0-or-later
// The sound output through whatever sound server there is (CI starts a private one with a null
// sink): it takes sound the moment it starts, keeps only its buffer ahead of what is heard,
// picks up again when a source that ran dry has sound, reads nothing while suspended, and
// plays at the program's volume.
// Without a server there is nothing to feed, and the tests are skipped.

#include "platform/sound/sound_output.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QIODevice>
#include <QProcess>
#include <QStandardPaths>
#include <atomic>
#include <cstring>

#include "base/program_volume.h"
#include "support/event_loop.h"

namespace vokt {
namespace {

// Endless quiet sound, or none while `dry`; counts the bytes taken (on the output's thread).
class CountingSource final : public QIODevice {
 public:
  CountingSource() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return dry ? 0 : 1 << 20; }

  std::atomic<bool> dry = false;
  std::atomic<qint64> taken = 0;

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (dry) return 0;
    std::memset(data, 0, std::size_t(maxSize));
    taken += maxSize;
    return maxSize;
  }
  qint64 writeData(const char*, qint64) override { return -1; }
};

// A square wave at a fixed level, endless.
class SquareSource final : public QIODevice {
 public:
  explicit SquareSource(std::int16_t level) : level_(level) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    auto* out = reinterpret_cast<std::int16_t*>(data);
    for (qint64 i = 0; i < maxSize / 2; ++i, ++phase_)
      out[i] = (phase_ / 20) % 2 ? level_ : std::int16_t(-level_);
    return maxSize / 2 * 2;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::int16_t level_;
  qint64 phase_ = 0;
};

// The server's number for this process's playing stream, or -1.
int ownStream() {
  QProcess lister;
  lister.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
  if (!lister.waitForFinished(5000)) return -1;
  const QString pid = QString::number(QCoreApplication::applicationPid());
  int current = -1;
  for (const QString& line : QString::fromUtf8(lister.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    const QString text = line.trimmed();
    if (text.startsWith(QLatin1String("Sink Input #"))) current = text.mid(12).toInt();
    if (text == QStringLiteral("application.process.id = \"%1\"").arg(pid)) return current;
  }
  return -1;
}

// The loudest sample this process's stream plays over `ms`, through the server's own recorder
// (whose first sound from an idle null sink may take over a second): the stream alone, so the
// sound of other tests on the same server is not heard. -1 without the recorder.
int sinkPeak(int ms) {
  const QString recorder = QStandardPaths::findExecutable(QStringLiteral("parec"));
  if (recorder.isEmpty()) return -1;
  const int stream = ownStream();
  if (stream < 0) {
    ADD_FAILURE() << "the output's stream is not on the server";
    return 0;
  }
  QProcess process;
  int peak = 0;
  QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
    const QByteArray bytes = process.readAllStandardOutput();
    const auto* s = reinterpret_cast<const std::int16_t*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size() / 2; ++i) peak = std::max(peak, std::abs(int(s[i])));
  });
  process.start(recorder, {QStringLiteral("--monitor-stream=%1").arg(stream), QStringLiteral("--raw"),
                           QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                           QStringLiteral("--rate=8000"), QStringLiteral("--latency-msec=20")});
  if (!process.waitForStarted(2000)) return -1;
  test::runFor(ms);
  process.kill();
  process.waitForFinished(2000);
  return peak;
}

class SoundOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SoundOutput::deviceAvailable()) GTEST_SKIP() << "no sound server";
    format.sampleRate = 8000;
    format.channels = 1;
  }

  ProgramVolume volume;
  SoundOutput output{volume};
  CountingSource source;
  SoundFormat format;
  static constexpr qint64 kBufferUs = 200000;
};

TEST_F(SoundOutputTest, TakesSoundAtOnceAndStaysOneBufferAhead) {
  ASSERT_TRUE(output.start(format, &source, kBufferUs));
  // Before any event runs: a resumed track is in the output when the start returns.
  EXPECT_GT(source.taken, 0);
  // The server rounds the buffer to its own steps; an output that took what the source
  // offers, not what it has room for, would be seconds ahead.
  const qint64 buffer = format.bytesForDuration(kBufferUs);
  EXPECT_LE(source.taken, 2 * buffer);

  ASSERT_TRUE(test::runUntil([&] { return source.taken > 3 * buffer; }, 5000))
      << "the output stopped taking sound";
  EXPECT_TRUE(output.running());
  // What was taken and not yet heard: the buffer and the device's own latency.
  const qint64 heard = format.bytesForDuration(output.processedUs());
  EXPECT_LE(source.taken - heard, 2 * buffer);
  output.stop();
  EXPECT_FALSE(output.running());
  const qint64 atStop = source.taken;
  test::runFor(100);
  EXPECT_EQ(source.taken, atStop) << "a stopped output still read its source";
}

TEST_F(SoundOutputTest, ASourceThatRanDryIsReadAgainWhenItHasSound) {
  source.dry = true;
  ASSERT_TRUE(output.start(format, &source, kBufferUs));
  test::runFor(100);
  EXPECT_EQ(source.taken, 0);
  EXPECT_TRUE(output.running()) << "running dry is not the end of the stream";
  source.dry = false;
  emit source.readyRead();
  EXPECT_GT(source.taken, 0) << "readyRead did not feed the output at once";
  // A source that never says it has sound again (a movie's feed) is still read once it has:
  // the stream, run out meanwhile, asks for nothing by itself.
  source.dry = true;
  test::runFor(3 * kBufferUs / 1000);
  const qint64 before = source.taken;
  source.dry = false;
  EXPECT_TRUE(test::runUntil([&] { return source.taken > before; }, 2000))
      << "a dry source was not read again";
}

TEST_F(SoundOutputTest, ASuspendedOutputReadsNothingUntilItResumes) {
  ASSERT_TRUE(output.start(format, &source, kBufferUs));
  ASSERT_TRUE(test::runUntil([&] { return source.taken > format.bytesForDuration(kBufferUs); }, 5000));
  output.suspend();
  const qint64 atSuspend = source.taken;
  test::runFor(3 * kBufferUs / 1000);
  emit source.readyRead();
  EXPECT_EQ(source.taken, atSuspend);
  output.resume();
  EXPECT_TRUE(test::runUntil([&] { return source.taken > atSuspend; }, 2000));
  EXPECT_TRUE(output.running());
}

// The program's volume scales the sound the sink plays, and a change reaches a running stream.
TEST_F(SoundOutputTest, TheProgramsVolumeScalesTheSound) {
  SquareSource square(16000);
  volume.setWaveVolume({16384, 16384});  // a quarter
  ASSERT_TRUE(output.start(format, &square, kBufferUs));
  ASSERT_TRUE(test::runUntil([&] { return output.processedUs() > kBufferUs; }, 5000));
  const int quarter = sinkPeak(3000);
  if (quarter < 0) GTEST_SKIP() << "parec is not installed";
  EXPECT_GT(quarter, 3000);
  EXPECT_LT(quarter, 5000);
  volume.setWaveVolume({65535, 65535});
  test::runFor(2 * kBufferUs / 1000);  // what was buffered at a quarter is heard first
  EXPECT_GT(sinkPeak(3000), 14000);
}

}  // namespace
}  // namespace vokt
