// SPDX-License-Identifier: GPL-3.0-or-later
// Movie files read through the source the player decodes with: real movies of the codecs old
// discs carry, checked against the libraries' own decoding converted here by hand; the place
// a step lands on; pictures fitted to the panel; and damaged files, which must end or be
// refused quickly and cleanly.
#include "platform/movie/movie_source.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "support/fixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace vokt {
namespace {

QString fixtures() { return test::fixturesDir(); }
QString sampleVideo() { return QStringLiteral(VOKT_SOURCE_DIR "/disc/Database/Video/"); }

// A movie and what it holds: its pictures' size, whether it has sound, and how closely our
// colours must match a conversion by hand (exact for palette and true-colour pictures, within
// rounding for YUV ones).
struct GoodMovie {
  const char* path;  // under the fixtures folder, or the sample disc's videos with "disc:"
  int width, height;
  bool sound;
  int tolerance;
};

const GoodMovie kGoodMovies[] = {
    {"movies-generated/cinepak_pcmu8.avi", 160, 120, true, 0},
    {"movies-generated/cram16_pcm16.avi", 160, 120, true, 0},
    {"movies-generated/msrle8_from_bmpsuite.avi", 127, 64, false, 0},
    {"movies-generated/mpeg1_mp2.mpg", 160, 120, true, 4},
    {"movies-thirdparty/fastled-test_audio_video.mpg", 2, 2, true, 4},
    {"disc:apex.avi", 320, 240, true, 0},
    {"disc:lantern.avi", 320, 240, true, 0},
    {"disc:ashen.mpg", 320, 240, true, 4},
};

QString pathOf(const char* name) {
  const QString n = QString::fromLatin1(name);
  if (n.startsWith(QStringLiteral("disc:"))) return sampleVideo() + n.mid(5);
  return fixtures() + QLatin1Char('/') + n;
}

std::uint8_t clamp255(int v) { return std::uint8_t(std::clamp(v, 0, 255)); }

// One decoded picture as 32-bit RGB, converted without the scaler, for the formats these
// codecs give. A null image for a format this test does not know.
QImage byHand(const AVFrame* f) {
  QImage out(f->width, f->height, QImage::Format_RGB32);
  for (int y = 0; y < f->height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    const std::uint8_t* row = f->data[0] + std::ptrdiff_t(y) * f->linesize[0];
    for (int x = 0; x < f->width; ++x) {
      switch (f->format) {
        case AV_PIX_FMT_PAL8: {
          const auto* pal = reinterpret_cast<const std::uint32_t*>(f->data[1]);
          line[x] = 0xFF000000u | (pal[row[x]] & 0xFFFFFFu);
          break;
        }
        case AV_PIX_FMT_RGB555LE: {
          const int v = row[2 * x] | (row[2 * x + 1] << 8);
          auto widen = [](int c) { return (c << 3) | (c >> 2); };
          line[x] = qRgb(widen((v >> 10) & 31), widen((v >> 5) & 31), widen(v & 31));
          break;
        }
        case AV_PIX_FMT_RGB24:
          line[x] = qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
          break;
        case AV_PIX_FMT_BGR24:
          line[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
          break;
        case AV_PIX_FMT_YUV420P: {
          // Video range, the usual matrix for pictures of this size.
          const int Y = row[x] - 16;
          const int U = f->data[1][std::ptrdiff_t(y / 2) * f->linesize[1] + x / 2] - 128;
          const int V = f->data[2][std::ptrdiff_t(y / 2) * f->linesize[2] + x / 2] - 128;
          line[x] = qRgb(clamp255((298 * Y + 409 * V + 128) >> 8),
                         clamp255((298 * Y - 100 * U - 208 * V + 128) >> 8),
                         clamp255((298 * Y + 516 * U + 128) >> 8));
          break;
        }
        default:
          return {};
      }
    }
  }
  return out;
}

// The first `count` pictures as the libraries decode them.
std::vector<QImage> referencePictures(const QString& path, int count) {
  std::vector<QImage> pictures;
  AVFormatContext* ic = nullptr;
  if (avformat_open_input(&ic, path.toUtf8().constData(), nullptr, nullptr) < 0) return pictures;
  avformat_find_stream_info(ic, nullptr);
  const int stream = av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* codec =
      stream >= 0 ? avcodec_find_decoder(ic->streams[stream]->codecpar->codec_id) : nullptr;
  AVCodecContext* dec = codec ? avcodec_alloc_context3(codec) : nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  if (dec && avcodec_parameters_to_context(dec, ic->streams[stream]->codecpar) >= 0 &&
      avcodec_open2(dec, codec, nullptr) >= 0) {
    bool ended = false;
    while (int(pictures.size()) < count) {
      const int r = avcodec_receive_frame(dec, frame);
      if (r == 0) {
        pictures.push_back(byHand(frame));
        av_frame_unref(frame);
      } else if (r == AVERROR(EAGAIN) && !ended) {
        if (av_read_frame(ic, packet) < 0) {
          ended = true;
          avcodec_send_packet(dec, nullptr);
        } else {
          if (packet->stream_index == stream) avcodec_send_packet(dec, packet);
          av_packet_unref(packet);
        }
      } else {
        break;
      }
    }
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&dec);
  avformat_close_input(&ic);
  return pictures;
}

int largestDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 256;
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      worst = std::max({worst, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                        std::abs(qBlue(p[x]) - qBlue(q[x]))});
  }
  return worst;
}

struct Decoded {
  std::vector<MovieFrame> frames;
  std::int64_t soundUs = 0;
  std::int64_t firstSoundUs = -1;
};

// Every picture, then every piece of sound, to the end.
Decoded decodeAll(const QString& path, QSize box = {}) {
  Decoded d;
  MovieSource pictures(box);
  if (!pictures.open(path).isEmpty()) return d;
  MovieFrame f;
  while (pictures.nextFrame(f) == MovieSource::Step::Got) d.frames.push_back(f);
  MovieSource sound;
  if (!sound.open(path).isEmpty() || !sound.hasAudio()) return d;
  MovieSound s;
  while (sound.nextSound(s) == MovieSource::Step::Got) {
    if (d.firstSoundUs < 0) d.firstSoundUs = s.ptsUs;
    d.soundUs += s.pcm.size() * 1'000'000 / (2 * sound.audioChannels() * sound.audioRate());
  }
  return d;
}

bool haveFixtures() { return QDir(fixtures() + QStringLiteral("/movies-generated")).exists(); }

TEST(MovieSource, GoodMoviesDecodeLikeTheLibrariesDo) {
  VOKT_NEEDS_FIXTURES(haveFixtures(), "movies-generated");
  for (const GoodMovie& movie : kGoodMovies) {
    SCOPED_TRACE(movie.path);
    const QString path = pathOf(movie.path);
    MovieSource source;
    ASSERT_EQ(source.open(path), QString());
    EXPECT_EQ(source.pictureSize(), QSize(movie.width, movie.height));
    EXPECT_EQ(source.hasAudio(), movie.sound);
    EXPECT_GT(source.durationUs(), 0);

    const Decoded d = decodeAll(path);
    ASSERT_GE(d.frames.size(), 4u);
    for (std::size_t i = 1; i < d.frames.size(); ++i)
      EXPECT_GT(d.frames[i].ptsUs, d.frames[i - 1].ptsUs) << "picture " << i;
    EXPECT_LE(d.frames.back().ptsUs, source.durationUs() + source.frameDurationUs());
    if (movie.sound) {
      // The sound lasts as long as the movie, give or take a picture.
      EXPECT_NEAR(double(d.firstSoundUs + d.soundUs), double(source.durationUs()), 100'000.0);
    }

    const std::size_t compared = std::min<std::size_t>(6, d.frames.size());
    const std::vector<QImage> reference = referencePictures(path, int(compared));
    ASSERT_EQ(reference.size(), compared);
    for (std::size_t i = 0; i < reference.size(); ++i) {
      ASSERT_FALSE(reference[i].isNull()) << "a picture format this test cannot convert";
      EXPECT_LE(largestDifference(d.frames[i].image, reference[i]), movie.tolerance) << "picture " << i;
    }
  }
}

TEST(MovieSource, RunLengthMovieShowsItsBitmapExactly) {
  const QString reference = fixtures() + QStringLiteral("/bmpsuite/html/pal8.png");
  VOKT_NEEDS_FIXTURES(haveFixtures() && QFile::exists(reference), "movies-generated and bmpsuite");
  MovieSource source;
  ASSERT_EQ(source.open(pathOf("movies-generated/msrle8_from_bmpsuite.avi")), QString());
  MovieFrame first;
  ASSERT_EQ(source.nextFrame(first), MovieSource::Step::Got);
  EXPECT_EQ(largestDifference(first.image, QImage(reference).convertToFormat(QImage::Format_RGB32)), 0);
}

// A step lands on the picture on show at its time, decoded on from the keyframe before it,
// and the sound starts right there.
TEST(MovieSource, SeekLandsOnThePictureOnShow) {
  VOKT_NEEDS_FIXTURES(haveFixtures(), "movies-generated");
  for (const GoodMovie& movie : kGoodMovies) {
    SCOPED_TRACE(movie.path);
    const QString path = pathOf(movie.path);
    const Decoded all = decodeAll(path);
    ASSERT_FALSE(all.frames.empty());
    MovieSource probe;
    ASSERT_EQ(probe.open(path), QString());
    const std::int64_t duration = probe.durationUs();
    for (const std::int64_t target : {duration / 10, duration * 3 / 10 + 7'000, duration * 9 / 10}) {
      SCOPED_TRACE(target);
      auto onShow = std::find_if(all.frames.rbegin(), all.frames.rend(),
                                 [&](const MovieFrame& f) { return f.ptsUs <= target; });
      if (onShow == all.frames.rend()) onShow = std::prev(all.frames.rend());
      MovieSource source;
      ASSERT_EQ(source.open(path), QString());
      source.seek(target);
      MovieFrame landed;
      ASSERT_EQ(source.nextFrame(landed), MovieSource::Step::Got);
      EXPECT_EQ(landed.ptsUs, onShow->ptsUs);
      EXPECT_EQ(largestDifference(landed.image, onShow->image), 0);
      if (movie.sound) {
        MovieSound sound;
        ASSERT_EQ(source.nextSound(sound), MovieSource::Step::Got);
        EXPECT_NEAR(double(sound.ptsUs), double(target), 1'000.0);
      }
    }
  }
}

TEST(MovieSource, PicturesFitThePanelKeepingTheirShape) {
  VOKT_NEEDS_FIXTURES(haveFixtures(), "movies-generated");
  const struct {
    const char* path;
    QSize fitted;
  } cases[] = {
      {"disc:apex.avi", {320, 240}},                                   // the panel's size: as it is
      {"movies-generated/cinepak_pcmu8.avi", {320, 240}},              // smaller, same shape
      {"movies-generated/msrle8_from_bmpsuite.avi", {320, 161}},       // wider than the panel
      {"movies-thirdparty/fastled-test_audio_video.mpg", {240, 240}},  // square
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Decoded fitted = decodeAll(pathOf(c.path), QSize(320, 240));
    ASSERT_FALSE(fitted.frames.empty());
    for (const MovieFrame& f : fitted.frames) EXPECT_EQ(f.image.size(), c.fitted);
  }
  // At the panel's size the pictures are the movie's own, pixel for pixel.
  const Decoded own = decodeAll(pathOf("disc:apex.avi"));
  const Decoded inPanel = decodeAll(pathOf("disc:apex.avi"), QSize(320, 240));
  ASSERT_EQ(own.frames.size(), inPanel.frames.size());
  for (std::size_t i = 0; i < own.frames.size(); ++i)
    EXPECT_EQ(largestDifference(own.frames[i].image, inPanel.frames[i].image), 0) << i;
}

// Damaged files: refused with a reason, or played as far as they go; never a hang. Besides
// the broken fixtures, every good movie cut short and with its middle scrambled.
TEST(MovieSource, DamagedFilesAreRefusedOrEndCleanly) {
  VOKT_NEEDS_FIXTURES(haveFixtures(), "movies-generated");
  QTemporaryDir dir;
  struct Case {
    QString path;
    QString refusal;  // empty: it opens and plays what it has
  };
  std::vector<Case> cases = {
      {pathOf("movies-generated/broken_empty.avi"), QStringLiteral("not a movie file")},
      {pathOf("movies-generated/broken_textfile.avi"), QStringLiteral("not a movie file")},
      {pathOf("movies-generated/broken_fourcc_unknown.avi"),
       QStringLiteral("no decoder for video format ZZZZ")},
      {pathOf("movies-generated/broken_truncated60.avi"), QString()},
      {dir.filePath(QStringLiteral("absent.avi")), QStringLiteral("no such file or directory")},
  };
  int made = 0;
  for (const GoodMovie& movie : kGoodMovies) {
    QFile in(pathOf(movie.path));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    for (const double cut : {0.1, 0.5, 0.9}) {
      QByteArray damaged = bytes.left(qsizetype(double(bytes.size()) * cut));
      if (cut == 0.9) {
        for (qsizetype i = damaged.size() / 3; i < damaged.size() * 2 / 3; i += 7)
          damaged[i] = char(damaged[i] ^ 0x5A);
      }
      QFile out(dir.filePath(QStringLiteral("damaged%1.bin").arg(made++)));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(damaged);
      cases.push_back({out.fileName(), QStringLiteral("?")});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    QElapsedTimer clock;
    clock.start();
    MovieSource source(QSize(320, 240));
    const QString refusal = source.open(c.path);
    if (c.refusal != QStringLiteral("?")) {
      EXPECT_EQ(refusal, c.refusal);
    }
    if (refusal.isEmpty()) {
      int pictures = 0;
      MovieFrame f;
      MovieSource::Step step;
      while ((step = source.nextFrame(f)) == MovieSource::Step::Got) {
        ++pictures;
        EXPECT_FALSE(f.image.isNull());
      }
      EXPECT_EQ(step, MovieSource::Step::End);
      MovieSound s;
      while (source.nextSound(s) == MovieSource::Step::Got) {
      }
      if (c.refusal.isEmpty()) {
        EXPECT_GT(pictures, 0);
      }
    }
    EXPECT_LT(clock.elapsed(), 1000);
  }
}

// The start of the sample disc's movie with its picture stream's header claiming a picture
// every two seconds for 2^32 - 1 pictures: a duration of billions of seconds (8.6e9 by the
// header, 3.2e9 as the library estimates it without the index). A step to the middle lies
// over 1.5e15 µs past any sound there is, which times the output's rate is past a signed
// 64-bit number; all the sound is before the place, so none is given, and the pictures end.
TEST(MovieSource, AClaimedDurationOfCenturiesSeeksCleanly) {
  QFile in(sampleVideo() + QStringLiteral("apex.avi"));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  // Its first 64 KB: without the index at its end, a jump goes back to the start and reads
  // the sound from there.
  QByteArray bytes = in.read(65536);
  const qsizetype header = bytes.indexOf("strh");
  ASSERT_GT(header, 0);
  ASSERT_EQ(bytes.mid(header + 8, 4), "vids");
  auto put = [&](qsizetype at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[header + 8 + at + i] = char(v >> (8 * i));
  };
  put(20, 2);            // scale
  put(24, 1);            // rate: a picture every 2 s
  put(32, 0xFFFFFFFFu);  // length
  QTemporaryDir dir;
  QFile out(dir.filePath(QStringLiteral("centuries.avi")));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(bytes);
  out.close();

  for (const int rate : {22050, 44100, 384000}) {
    SCOPED_TRACE(rate);
    MovieSource source(QSize(320, 240));
    ASSERT_EQ(source.open(out.fileName()), QString());
    ASSERT_TRUE(source.hasAudio());
    EXPECT_GT(source.durationUs(), std::int64_t(1'000'000'000) * 1'000'000);
    source.setOutputRate(rate);
    const std::int64_t target = source.durationUs() / 2;
    source.seek(target);
    MovieSound sound;
    int pieces = 0;
    while (source.nextSound(sound) == MovieSource::Step::Got && pieces < 1000) {
      ++pieces;
      EXPECT_GE(sound.ptsUs, target);
    }
    EXPECT_EQ(pieces, 0);
    MovieFrame frame;
    int pictures = 0;
    while (source.nextFrame(frame) == MovieSource::Step::Got && pictures < 1000) ++pictures;
    EXPECT_LT(pictures, 1000);
  }
}

// Movies whose header promises pictures that cannot be had: refused when opening with the
// reason, as any movie that cannot be played, not shown as a black panel. Each is the sample
// disc's Cinepak movie with its header changed.
TEST(MovieSource, PicturesThatCannotBeDecodedAreRefused) {
  QFile in(sampleVideo() + QStringLiteral("lantern.avi"));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray movie = in.readAll();
  const qsizetype picture = movie.indexOf("strf") + 8;  // the picture stream's bitmap header
  ASSERT_EQ(movie.mid(picture + 16, 4), "cvid");
  const qsizetype main = movie.indexOf("avih") + 8;
  auto put = [](QByteArray& bytes, qsizetype at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (8 * i));
  };
  QByteArray iv50 = movie;
  iv50.replace("cvid", "IV50");
  auto sized = [&](std::uint32_t side) {
    QByteArray bytes = movie;
    for (const qsizetype at : {main + 32, picture + 4}) {
      put(bytes, at, side);
      put(bytes, at + 4, side);
    }
    return bytes;
  };
  const struct {
    const char* what;
    QByteArray file;
    QString refusal;
  } cases[] = {
      {"an Indeo 5 tag over Cinepak", iv50,
       QStringLiteral("cannot decode video format IV50: no picture in it can be decoded")},
      // Past what the decoder takes: it gives no picture.
      {"30000 x 30000", sized(30000),
       QStringLiteral("cannot decode video format cvid: no picture in it can be decoded")},
      // What the decoder would take, at a quarter of a gigabyte a picture.
      {"8192 x 8192", sized(8192),
       QStringLiteral("cannot decode video format cvid: pictures of 8192 x 8192")},
      {"as it is", movie, QString()},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile out(dir.filePath(QStringLiteral("movie.avi")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(c.file);
    out.close();
    MovieSource source(QSize(320, 240));
    EXPECT_EQ(source.open(out.fileName()).toStdString(), c.refusal.toStdString());
  }
  // The picture decoded when opening is the first one shown, and the rest follow it.
  const QString path = sampleVideo() + QStringLiteral("lantern.avi");
  const std::vector<QImage> reference = referencePictures(path, 3);
  ASSERT_EQ(reference.size(), 3u);
  MovieSource source;
  ASSERT_EQ(source.open(path), QString());
  for (const QImage& expected : reference) {
    MovieFrame f;
    ASSERT_EQ(source.nextFrame(f), MovieSource::Step::Got);
    EXPECT_EQ(largestDifference(f.image, expected), 0);
  }
}

// A damaged header declaring sound at half a gigahertz (found by fuzzing): the resampler for it
// alone would take 1.5 GB. The sound is refused, so this file, holding nothing else, is.
TEST(MovieSource, SoundAtAnImpossibleRateIsRefused) {
  MovieSource source(QSize(320, 240));
  EXPECT_EQ(
      source.open(QStringLiteral(VOKT_SOURCE_DIR "/tests/fuzz/corpus/movie_source_fuzz/sound-at-496mhz")),
      QStringLiteral("cannot play sound of 2 channels at 496738561 Hz"));
  EXPECT_FALSE(source.hasAudio());
}

}  // namespace
}  // namespace vokt
