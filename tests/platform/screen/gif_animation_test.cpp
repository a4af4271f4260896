// SPDX-License-Identifier: GPL-3.0-or-later
// An advert's animation on a stepped scheduler: each frame is shown for exactly its own delay,
// the file is read during the first loop only, the file's repeat count is kept unless the slot
// loops for ever, and a short, broken or empty file neither spins nor crashes.
#include "platform/screen/gif_animation.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <memory>

#include "base/scheduler.h"
#include "support/fixtures.h"

namespace vokt::test {
namespace {

using State = GifAnimation::State;

const QRgb kPalette[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};

struct GifFrame {
  int colour;               // index into kPalette, filling the frame
  int delayCs;              // hundredths of a second, as the file has them
  bool control = true;      // a graphic control block (with the delay) comes first
  int left = 0, width = 4;  // the columns the image covers, all rows
};

// A GIF of 4 x 2 frames, each one colour. `loops` < 0 writes no repeat count at all.
QByteArray gifBytes(const std::vector<GifFrame>& frames, int loops) {
  QByteArray out("GIF89a");
  auto u16 = [&out](int v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
  u16(4);
  u16(2);
  out.append(char(0x91)).append(char(0)).append(char(0));  // a table of 4 colours
  for (QRgb c : kPalette) out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
  if (loops >= 0) {
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
    u16(loops);
    out.append(char(0));
  }
  for (const GifFrame& f : frames) {
    if (f.control) {
      out.append("\x21\xF9\x04\x00", 4);
      u16(f.delayCs);
      out.append(char(0)).append(char(0));
    }
    out.append(char(0x2C));
    u16(f.left), u16(0), u16(f.width), u16(f.width ? 2 : 0);
    out.append(char(0));
    // Codes of 3 bits: a clear code before every two pixels keeps the table from growing.
    out.append(char(2));
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    auto code = [&](int c) {
      bits |= quint32(c) << count;
      for (count += 3; count >= 8; count -= 8, bits >>= 8) data.append(char(bits & 0xFF));
    };
    for (int i = 0; i < 2 * f.width; i += 2) code(4), code(f.colour), code(f.colour);
    code(5);
    if (count > 0) data.append(char(bits & 0xFF));
    out.append(char(data.size())).append(data).append(char(0));
  }
  return out.append(char(0x3B));
}

// A file on disc as the animation reads it, counting what it reads (the count outlives it).
class CountingBuffer : public QBuffer {
 public:
  CountingBuffer(const QByteArray& bytes, std::shared_ptr<qint64> read) : read_(std::move(read)) {
    setData(bytes);
  }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 n = QBuffer::readData(data, maxSize);
    if (n > 0) *read_ += n;
    return n;
  }

 private:
  std::shared_ptr<qint64> read_;
};

struct Played {
  std::unique_ptr<Scheduler> scheduler;  // the animation's frame timer runs on it
  std::unique_ptr<GifAnimation> animation;
  std::shared_ptr<qint64> bytesRead;
  QPointer<QBuffer> file;  // null once the animation has let the file go
};

Played play(const QByteArray& bytes, QSize size = QSize(4, 2)) {
  auto read = std::make_shared<qint64>(0);
  auto file = std::make_unique<CountingBuffer>(bytes, read);
  QPointer<QBuffer> seen(file.get());
  auto scheduler = std::make_unique<Scheduler>();
  auto animation = std::make_unique<GifAnimation>(*scheduler, std::move(file), size);
  Played p{std::move(scheduler), std::move(animation), read, seen};
  p.animation->start();
  return p;
}

// Steps the clock through the current frame's delay: the frame stays to its last ms and the
// next one comes exactly as the delay ends.
void showsForItsDelay(Played& p) {
  const int frame = p.animation->currentFrame();
  const int delay = p.animation->currentDelayMs();
  ASSERT_GT(delay, 0);
  ASSERT_EQ(p.scheduler->nextDueUs(), (p.scheduler->nowMs() + delay) * 1000);
  p.scheduler->advanceMs(delay - 1);
  ASSERT_EQ(p.animation->currentFrame(), frame) << "changed before its delay ended";
  p.scheduler->advanceMs(1);
}

TEST(GifAnimation, ShowsEachFrameForItsDelayAndReadsTheFileOnlyInTheFirstLoop) {
  Played p = play(gifBytes({{0, 10}, {1, 25}, {2, 5}}, 0));
  GifAnimation& a = *p.animation;
  ASSERT_TRUE(a.isValid());
  const int delays[] = {100, 250, 50};
  qint64 readInFirstLoop = 0;
  for (int step = 0; step < 9; ++step) {
    const int frame = step % 3;
    ASSERT_EQ(a.currentFrame(), frame) << step;
    EXPECT_EQ(a.currentDelayMs(), delays[frame]) << step;
    EXPECT_EQ(a.currentImage().pixel(3, 1), kPalette[frame]) << step;
    EXPECT_EQ(a.currentImage().size(), QSize(4, 2));
    if (step == 3) {
      readInFirstLoop = *p.bytesRead;
      EXPECT_TRUE(p.file.isNull()) << "the file stays open after the first loop";
    }
    showsForItsDelay(p);
  }
  EXPECT_EQ(p.scheduler->nowMs(), 3 * (100 + 250 + 50));
  EXPECT_GT(readInFirstLoop, 0);
  EXPECT_EQ(*p.bytesRead, readInFirstLoop) << "later loops read the file again";
  EXPECT_EQ(a.state(), State::Running);
}

TEST(GifAnimation, KeepsTheFilesRepeatCountUnlessItLoopsForEver) {
  const struct {
    const char* file;
    int loops;  // the file's repeat count; -1 for none written
    bool loopsForever;
    int framesUntilItStops;  // -1 for never
  } cases[] = {
      {"no repeat count: plays once", -1, false, 2},
      {"repeats twice: plays three times", 2, false, 6},
      {"repeats for ever", 0, false, -1},
      {"the first slot loops for ever", -1, true, -1},
  };
  for (const auto& c : cases) {
    Played p = play(gifBytes({{0, 10}, {1, 10}}, c.loops));
    GifAnimation& a = *p.animation;
    a.setLoopsForever(c.loopsForever);
    int shown = 1;
    while (a.state() == State::Running && shown < 40) {
      p.scheduler->advanceMs(100);
      if (a.state() == State::Running) ++shown;
    }
    EXPECT_EQ(shown, c.framesUntilItStops < 0 ? 40 : c.framesUntilItStops) << c.file;
    if (c.framesUntilItStops >= 0) {
      EXPECT_EQ(a.currentFrame(), 1) << c.file << ": the last frame stays";
      EXPECT_FALSE(p.scheduler->nextDueUs().has_value()) << c.file << ": a finished animation still wakes";
    }
  }
}

TEST(GifAnimation, ShortDelaysPausesAndStillsDoNotSpin) {
  // Many files say 0; such a frame stays as long as a browser keeps it.
  Played quick = play(gifBytes({{0, 0}, {1, 1}, {2, 2}}, 0));
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(quick.animation->currentDelayMs(), frame < 2 ? GifAnimation::kShortDelayMs : 20);
    showsForItsDelay(quick);
  }
  EXPECT_EQ(quick.scheduler->nowMs(), 2 * GifAnimation::kShortDelayMs + 20);

  // Paused, time shows nothing new and nothing wakes for it; going on shows the same frame
  // for its whole delay again.
  quick.scheduler->advanceMs(30);
  quick.animation->setPaused(true);
  EXPECT_FALSE(quick.scheduler->nextDueUs().has_value());
  quick.scheduler->advanceMs(1000);
  EXPECT_EQ(quick.animation->currentFrame(), 0);
  quick.animation->setPaused(false);
  EXPECT_EQ(quick.animation->state(), State::Running);
  showsForItsDelay(quick);
  EXPECT_EQ(quick.animation->currentFrame(), 1);

  // A single frame looping for ever changes nothing, so once it is known nothing wakes for it.
  Played still = play(gifBytes({{3, 10}}, 0));
  EXPECT_EQ(still.scheduler->nextDueUs(), 100000);
  still.scheduler->advanceMs(100);
  EXPECT_EQ(still.animation->state(), State::Running);
  EXPECT_EQ(still.animation->currentFrame(), 0);
  EXPECT_FALSE(still.scheduler->nextDueUs().has_value());
}

TEST(GifAnimation, BrokenFilesShowWhatDecodesOrNothing) {
  const QByteArray whole = gifBytes({{0, 10}, {1, 10}, {2, 10}, {3, 10}}, 0);
  // Cut inside the third frame: the frames before it loop.
  Played cut = play(whole.left(whole.size() - 30));
  ASSERT_TRUE(cut.animation->isValid());
  int highest = 0;
  for (int step = 0; step < 12; ++step) {
    cut.scheduler->advanceMs(100);
    highest = std::max(highest, cut.animation->currentFrame());
  }
  EXPECT_GE(highest, 1);
  EXPECT_LE(highest, 2);
  EXPECT_EQ(cut.animation->state(), State::Running);

  for (const QByteArray& bytes : {QByteArray(), QByteArray("GIF89a"), whole.left(13), QByteArray(200, 'x')}) {
    Played none = play(bytes);
    EXPECT_FALSE(none.animation->isValid()) << bytes.size() << " bytes";
    EXPECT_EQ(none.animation->state(), State::NotRunning);
    EXPECT_TRUE(none.animation->currentImage().isNull());
    EXPECT_FALSE(none.scheduler->nextDueUs().has_value());
  }
}

// A graphic control block starts a frame; the images after it without one of their own are
// drawn into the same frame, which is complete where the next image brings its own control
// block. Each frame shows the picture after its last image, for its control block's delay. A
// screen whose images are all empty shows the screen.
TEST(GifAnimation, ImagesMakeOneFrameUntilTheControlBlockEndsIt) {
  struct Shown {
    QRgb left, right;  // the pixels at (0, 0) and (3, 1)
    int delayMs;
  };
  const QRgb red = kPalette[0], green = kPalette[1], blue = kPalette[2], white = kPalette[3];
  const struct {
    const char* what;
    std::vector<GifFrame> blocks;
    std::vector<Shown> frames;
  } cases[] = {
      {"halves, the second without a control block",
       {{0, 0, true, 0, 2}, {1, 0, false, 2, 2}, {2, 20}},
       {{red, green, 100}, {blue, blue, 200}}},
      {"a whole picture, then halves",
       {{0, 30, true, 0, 4}, {2, 40, true, 0, 2}, {1, 0, false, 2, 2}},
       {{red, red, 300}, {blue, green, 400}}},
      {"halves, then halves again, the delays on the first",
       {{0, 15, true, 0, 2}, {1, 0, false, 2, 2}, {2, 25, true, 0, 2}, {3, 0, false, 2, 2}},
       {{red, green, 150}, {blue, white, 250}}},
      {"every image its own control block",
       {{0, 10}, {1, 25}, {2, 5}},
       {{red, red, 100}, {green, green, 250}, {blue, blue, 50}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray bytes = gifBytes(c.blocks, 0);
    bytes[11] = 3;  // the screen's background: white
    Played p = play(bytes);
    ASSERT_TRUE(p.animation->isValid());
    for (std::size_t step = 0; step < 2 * c.frames.size(); ++step) {
      const Shown& want = c.frames[step % c.frames.size()];
      ASSERT_EQ(p.animation->currentFrame(), int(step % c.frames.size())) << step;
      EXPECT_EQ(p.animation->currentImage().pixel(0, 0), want.left) << step;
      if (want.right != white) {  // white: not checked
        EXPECT_EQ(p.animation->currentImage().pixel(3, 1), want.right) << step;
      }
      EXPECT_EQ(p.animation->currentDelayMs(), want.delayMs) << step;
      showsForItsDelay(p);
    }
  }

  QByteArray empty = gifBytes({{0, 10, true, 0, 0}, {1, 10, true, 0, 0}}, 0);
  empty[11] = 2;  // blue
  Played screen = play(empty, QSize(8, 4));
  ASSERT_TRUE(screen.animation->isValid());
  EXPECT_EQ(screen.animation->currentImage().size(), QSize(8, 4));
  EXPECT_EQ(screen.animation->currentImage().pixel(5, 3), blue);
  screen.scheduler->advanceMs(1000);
  EXPECT_EQ(screen.animation->currentImage().pixel(5, 3), blue);
}

// Files written by others: every frame of each decodes and is kept at the slot's size.
TEST(GifAnimation, PlaysTheGifSuites) {
  const QString dir = test::fixturesDir() + QStringLiteral("/gif-test-suite-ancell/");
  QFile animation(dir + QStringLiteral("animation.gif"));
  VOKT_NEEDS_FIXTURES(animation.open(QIODevice::ReadOnly), dir.toStdString());
  Played p = play(animation.readAll(), QSize(2, 2));
  for (int frame = 0; frame < 8; ++frame) {
    QFile expected(dir + QStringLiteral("animation.%1.rgba").arg(frame % 4));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    const QByteArray rgba = expected.readAll();
    ASSERT_EQ(p.animation->currentFrame(), frame % 4);
    for (int i = 0; i < 4; ++i) {
      const auto* px = reinterpret_cast<const uchar*>(rgba.constData()) + 4 * i;
      EXPECT_EQ(p.animation->currentImage().pixel(i % 2, i / 2) & 0xFFFFFF,
                qRgb(px[0], px[1], px[2]) & 0xFFFFFF)
          << "frame " << frame << " pixel " << i;
    }
    showsForItsDelay(p);
  }
  // A screen too large to hold is refused, not allocated.
  QFile huge(dir + QStringLiteral("max-size.gif"));
  ASSERT_TRUE(huge.open(QIODevice::ReadOnly));
  EXPECT_FALSE(play(huge.readAll(), QSize(130, 30)).animation->isValid());
}

}  // namespace
}  // namespace vokt::test
