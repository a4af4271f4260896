// SPDX-License-Identifier: GPL-3.0-or-later
// Wave files as the music reads them: what opens and what is refused, where a byte offset
// starts the sound, and a loop that joins the end to the start sample for sample.

#include "platform/sound/wave_file.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <vector>

#include "base/disc/disc_path.h"
#include "platform/sound/looping_wave_source.h"
#include "support/disc_images.h"
#include "support/fixtures.h"

namespace vokt {
namespace {

// Writes 16-bit samples (interleaved) in a WAV file of the given libsndfile subtype.
QString writeWave(const QTemporaryDir& dir, const QString& name, int subtype, int channels,
                  const std::vector<std::int16_t>& samples, int rate = 11025) {
  const QString path = dir.filePath(name);
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | subtype;
  SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
  EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
  if (!f) return path;
  sf_writef_short(f, samples.data(), sf_count_t(samples.size() / std::size_t(channels)));
  sf_close(f);
  return path;
}

// A ramp that an 8-bit file keeps exactly: every sample a multiple of 256.
std::vector<std::int16_t> ramp(int count, int channels) {
  std::vector<std::int16_t> s(std::size_t(count * channels));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::int16_t(((int(i) * 37) % 256 - 128) * 256);
  return s;
}

// Pulls `samples` samples from the source as an output would, waiting for the reader thread
// when the ring runs empty; fewer if it runs dry or two seconds pass.
std::vector<std::int16_t> pull(LoopingWaveSource& source, std::size_t samples, std::size_t pullBytes = 882) {
  std::vector<std::int16_t> out;
  std::vector<char> buffer(pullBytes);
  const QDeadlineTimer deadline(2000);
  while (out.size() < samples && !deadline.hasExpired() && !source.atEnd()) {
    const qint64 got = source.read(buffer.data(), qint64(std::min(pullBytes, (samples - out.size()) * 2)));
    if (got <= 0) {
      QThread::msleep(1);
      continue;
    }
    const auto* s = reinterpret_cast<const std::int16_t*>(buffer.data());
    out.insert(out.end(), s, s + got / 2);
  }
  return out;
}

QString sampleTrack(const char* name) {
  return QStringLiteral(VOKT_SOURCE_DIR "/disc/Engine/Audio/Music/") + QString::fromLatin1(name);
}

TEST(WaveFile, SampleDiscTracks) {
  struct Case {
    const char* name;
    int bits;
  };
  for (const Case& c : {Case{"track1.wav", 16}, Case{"track2.wav", 8}}) {
    SCOPED_TRACE(c.name);
    const auto file = WaveFile::open(sampleTrack(c.name));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->formatTag(), 1);
    EXPECT_EQ(file->channels(), 1);
    EXPECT_EQ(file->sampleRate(), 11025);
    EXPECT_EQ(file->bitsPerSample(), c.bits);
    EXPECT_EQ(file->dataBytes(), QFileInfo(sampleTrack(c.name)).size() - 44);
  }
}

// Byte offsets count the file's own stored samples: a byte of an 8-bit mono file is a frame,
// four bytes of a 16-bit stereo one. Offsets are clamped, aligned down to a frame, and the
// end of the data is its start.
TEST(WaveFile, ByteOffsetStartsAtItsFrame) {
  QTemporaryDir dir;
  struct Case {
    const char* what;
    int subtype;
    int channels;
    std::int64_t offset;
    std::int64_t frame;
  };
  const Case cases[] = {
      {"8-bit mono", SF_FORMAT_PCM_U8, 1, 1001, 1001},
      {"8-bit stereo, mid-frame", SF_FORMAT_PCM_U8, 2, 1001, 500},
      {"16-bit mono, mid-frame", SF_FORMAT_PCM_16, 1, 1001, 500},
      {"16-bit stereo", SF_FORMAT_PCM_16, 2, 4000, 1000},
      {"16-bit mono, last frame", SF_FORMAT_PCM_16, 1, 2 * 4999, 4999},
      {"16-bit mono, the end", SF_FORMAT_PCM_16, 1, 2 * 5000, 0},
      {"16-bit mono, beyond the end", SF_FORMAT_PCM_16, 1, 1 << 30, 0},
      {"negative", SF_FORMAT_PCM_16, 1, -6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::int16_t> samples = ramp(5000, c.channels);
    auto file = WaveFile::open(writeWave(dir, QStringLiteral("offset.wav"), c.subtype, c.channels, samples));
    ASSERT_TRUE(file);
    const std::int64_t frame = file->frameAt(c.offset);
    EXPECT_EQ(frame, c.frame);
    LoopingWaveSource source(std::move(file), frame);
    const std::vector<std::int16_t> heard = pull(source, std::size_t(20 * c.channels));
    ASSERT_EQ(heard.size(), std::size_t(20 * c.channels));
    for (std::size_t i = 0; i < heard.size(); ++i)
      ASSERT_EQ(heard[i], samples[(std::size_t(c.frame * c.channels) + i) % samples.size()])
          << "sample " << i;
  }
}

// Two passes and a bit, pulled in output-sized pieces that do not divide the track: the
// sound after the end is the start again, with not a sample lost or repeated. Compressed
// formats decode the same in both passes.
TEST(WaveFile, LoopSeamIsSampleExact) {
  QTemporaryDir dir;
  struct Case {
    const char* what;
    int subtype;
    int channels;
    int frames;
    std::int64_t startFrame;
  };
  const Case cases[] = {
      {"8-bit mono", SF_FORMAT_PCM_U8, 1, 3001, 0},
      {"16-bit stereo from the middle", SF_FORMAT_PCM_16, 2, 7919, 4000},
      {"IMA ADPCM mono", SF_FORMAT_IMA_ADPCM, 1, 5000, 0},
      {"MS ADPCM stereo", SF_FORMAT_MS_ADPCM, 2, 4000, 0},
      {"longer than the ring", SF_FORMAT_PCM_16, 1, 30011, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path =
        writeWave(dir, QStringLiteral("loop.wav"), c.subtype, c.channels, ramp(c.frames, c.channels));
    // One pass as the file decodes, read straight through.
    auto reference = WaveFile::open(path);
    ASSERT_TRUE(reference);
    std::vector<std::int16_t> pass(std::size_t(reference->frames() * c.channels));
    ASSERT_EQ(reference->read(pass.data(), reference->frames()), reference->frames());

    auto file = WaveFile::open(path);
    LoopingWaveSource source(std::move(file), c.startFrame);
    const std::size_t want = pass.size() * 2 + 1000 * std::size_t(c.channels);
    const std::vector<std::int16_t> heard = pull(source, want, 1000);
    ASSERT_EQ(heard.size(), want);
    const std::size_t start = std::size_t(c.startFrame * c.channels);
    for (std::size_t i = 0; i < heard.size(); ++i)
      ASSERT_EQ(heard[i], pass[(start + i) % pass.size()]) << "sample " << i;
    EXPECT_EQ(source.framesDelivered(), std::int64_t(want) / c.channels);
  }
}

// Files that cannot be music are refused when opening; a file whose sound is cut short
// loops on what it holds.
TEST(WaveFile, RefusesWhatIsNoWaveSound) {
  QTemporaryDir dir;
  auto write = [&](const char* name, const QByteArray& bytes) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  };
  const QString good = writeWave(dir, QStringLiteral("good.wav"), SF_FORMAT_PCM_16, 1, ramp(2000, 1));
  QFile goodFile(good);
  ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
  const QByteArray bytes = goodFile.readAll();
  // A RIFF header whose first chunk claims almost 4 GB.
  QByteArray hugeChunk("RIFF\x0d\x00\x00\x00WAVEfmt \xf7\xff\xff\xff\x00", 21);

  for (const QString& path :
       {QString(), dir.filePath(QStringLiteral("missing.wav")), write("empty.wav", {}),
        write("text.wav", "these are not the sounds you are looking for"),
        write("header.wav", bytes.left(30)), write("nodata.wav", bytes.left(44)),
        write("huge-chunk.wav", hugeChunk),
        // A "LIST" chunk running past the end: the library's own reader spins on it.
        QStringLiteral(VOKT_SOURCE_DIR "/tests/fuzz/corpus/wave_file_fuzz/list-size-past-end")}) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_FALSE(WaveFile::open(path));
  }

  // The header promises 2000 frames; 1500 are there, three quarters of a second.
  QFile slowFile(writeWave(dir, QStringLiteral("slow.wav"), SF_FORMAT_PCM_16, 1, ramp(2000, 1), 2000));
  ASSERT_TRUE(slowFile.open(QIODevice::ReadOnly));
  auto cut = WaveFile::open(write("cut.wav", slowFile.readAll().left(44 + 3000)));
  ASSERT_TRUE(cut);
  LoopingWaveSource source(std::move(cut), 0);
  const std::vector<std::int16_t> heard = pull(source, 4000);
  ASSERT_EQ(heard.size(), 4000u);
  const std::vector<std::int16_t> expected = ramp(2000, 1);
  for (std::size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], expected[i % 1500]) << "sample " << i;
  EXPECT_EQ(source.loopFrames(), 1500);
}

// A file whose data chunk claims more than the file holds loops on what is there only when
// that is at least half a second; a few blocks looped are a loud buzz, not music. A file that
// is whole plays however short it is.
TEST(WaveFile, ACutFilePlaysOnlyWithHalfASecondLeft) {
  QTemporaryDir dir;
  struct Case {
    const char* what;
    int rate;
    int frames;             // the header's
    int kept;               // frames the file holds
    std::uint32_t claimed;  // the data chunk's size, when not the frames'
    bool plays;
  } cases[] = {
      {"640 KB claimed, 56 bytes there", 22050, 4000, 28, 640000, false},
      {"a hair under half a second there", 2000, 2000, 999, 0, false},
      {"half a second there", 2000, 2000, 1000, 0, true},
      {"more there", 8000, 40000, 30000, 0, true},
      {"a size of 0xFFFFFFFF, a second there", 8000, 8000, 8000, 0xFFFFFFFFu, true},
      {"a whole file of 56 bytes", 22050, 28, 28, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile whole(writeWave(dir, QStringLiteral("whole.wav"), SF_FORMAT_PCM_16, 1, ramp(c.frames, 1), c.rate));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QByteArray bytes = whole.readAll().left(44 + 2 * c.kept);
    ASSERT_EQ(bytes.mid(36, 4), "data");
    if (c.claimed)
      for (int i = 0; i < 4; ++i) bytes[40 + i] = char(c.claimed >> (8 * i));
    QFile cut(dir.filePath(QStringLiteral("cut.wav")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write(bytes);
    cut.close();
    auto file = WaveFile::open(cut.fileName());
    ASSERT_EQ(bool(file), c.plays);
    if (!file) continue;
    LoopingWaveSource source(std::move(file), 0);
    const std::vector<std::int16_t> heard = pull(source, std::size_t(2 * c.kept));
    ASSERT_EQ(heard.size(), std::size_t(2 * c.kept));
    EXPECT_EQ(source.loopFrames(), c.kept);
  }
}

// Only a file's format and its sound reach the library: chunks in any order, and damaged
// chunks of other kinds around them (the library's own readers of several spin without end),
// leave the sound as it is; sound in a format the music does not play is refused.
TEST(WaveFile, ReadsOnlyTheFormatAndTheSound) {
  QTemporaryDir dir;
  const std::vector<std::int16_t> expected = ramp(2000, 1);
  QFile goodFile(writeWave(dir, QStringLiteral("good.wav"), SF_FORMAT_PCM_16, 1, expected));
  ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
  const QByteArray bytes = goodFile.readAll();
  ASSERT_EQ(bytes.mid(36, 4), "data");
  auto chunk = [](const char* id, const QByteArray& body, std::uint32_t size) {
    QByteArray c(id, 4);
    for (int i = 0; i < 4; ++i) c.append(char(size >> (8 * i)));
    return c + body;
  };
  auto whole = [&](const char* id, const QByteArray& body) {
    return chunk(id, body, std::uint32_t(body.size()));
  };
  auto wave = [&](const QList<QByteArray>& chunks, const char* riff = "RIFF") {
    QByteArray body("WAVE");
    for (const QByteArray& c : chunks) body += c;
    return chunk(riff, body, std::uint32_t(body.size()));
  };
  const QByteArray fmt = whole("fmt ", bytes.mid(20, 16));
  const QByteArray data = whole("data", bytes.mid(44));
  // An INFO list whose entry claims 4 GB, and loop points that claim more loops than they hold.
  const QByteArray info = whole("LIST", "INFO" + chunk("INAM", QByteArray("name\0\0", 6), 0xFFFFFFF0u));
  const QByteArray loops =
      whole("smpl", QByteArray(28, '\0') + QByteArray("\xff\xff\xff\x7f", 4) + QByteArray(4, '\0'));

  struct Case {
    const char* name;
    QByteArray file;
    bool plays;
  } cases[] = {
      {"data before format", wave({data, fmt}), true},
      {"damaged list first", wave({info, fmt, data}), true},
      {"damaged list between", wave({fmt, info, data}), true},
      {"damaged loops after the sound", wave({fmt, data, loops, info}), true},
      {"a list running past the end", wave({fmt, data}) + chunk("LIST", "INFO", 0x7FFFFFFF), true},
      {"MPEG sound", wave({whole("fmt ", QByteArray("\x55\x00", 2) + bytes.mid(22, 14)), data}), false},
      {"no format", wave({data}), false},
      {"no sound", wave({fmt, info}), false},
      {"not RIFF", wave({fmt, data}, "JUNK"), false},
      // An odd-sized chunk is followed by a pad byte; some writers leave it out.
      {"odd chunk, padded", wave({fmt, whole("junk", QByteArray("abc\0", 4)).replace(4, 1, "\x03"), data}),
       true},
      {"odd chunk, no pad, before the sound", wave({fmt, whole("junk", "abc"), data}), true},
      {"odd chunk, no pad, before the format", wave({whole("junk", "abc"), fmt, data}), true},
      {"odd list, no pad", wave({whole("LIST", "INFOvokt!"), fmt, data}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile f(dir.filePath(QString::fromLatin1(c.name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.file);
    f.close();
    auto file = WaveFile::open(f.fileName());
    ASSERT_EQ(bool(file), c.plays);
    if (!file) continue;
    EXPECT_EQ(file->frames(), 2000);
    std::vector<std::int16_t> heard(2100);
    ASSERT_EQ(file->read(heard.data(), 2100), 2000);
    heard.resize(2000);
    EXPECT_EQ(heard, expected);
  }
}

// Every WAV file of the shared suites either opens and loops (two passes, or a second and a
// half of sound, whichever is shorter, within a bound of time) or is refused; none crashes.
TEST(WaveFile, SharedSuitesPlayOrAreRefused) {
  const QDir fixtures(test::fixturesDir());
  VOKT_NEEDS_FIXTURES(fixtures.exists(), fixtures.path().toStdString());
  QStringList opened, refused;
  for (const QString& suite : fixtures.entryList({QStringLiteral("wav-*")}, QDir::Dirs)) {
    QDirIterator it(fixtures.filePath(suite), {QStringLiteral("*.wav")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString name = fixtures.relativeFilePath(path);
      SCOPED_TRACE(name.toStdString());
      auto file = WaveFile::open(path);
      if (!file) {
        refused << name;
        continue;
      }
      opened << name;
      const int channels = file->channels();
      const std::int64_t frames = std::min<std::int64_t>(file->frames() * 2, file->sampleRate() * 3 / 2);
      LoopingWaveSource source(std::move(file), 0);
      const std::vector<std::int16_t> heard = pull(source, std::size_t(frames * channels), 4096);
      EXPECT_TRUE(heard.size() == std::size_t(frames * channels) || source.atEnd());
    }
  }
  // What discs hold opens: 8- and 16-bit PCM, ADPCM, the extensible header, an odd-sized
  // chunk before the data, a data size of 0xFFFFFFFF, the data before the format.
  for (const char* name :
       {"wav-hound/testsamples/pcmwaveformat-8bit-44100Hz-mono.wav",
        "wav-hound/testsamples/waveformatex-16bit-44100Hz-stereo.wav", "wav-wavefile/ima22m.wav",
        "wav-derived/int16_odd_chunk_before_data.wav", "wav-derived/int16_datasize_ffffffff.wav",
        "wav-derived/int16_data_before_fmt.wav"})
    EXPECT_TRUE(opened.contains(QString::fromLatin1(name)))
        << name << "\nrefused: " << refused.join(QLatin1Char(' ')).toStdString();
  // A sound file of another kind named .wav is not music.
  EXPECT_TRUE(refused.contains(QStringLiteral("wav-audiofile-test-media/media/nist/ex1_01.wav")));
}

// A track inside a raw disc image (whose sectors are not contiguous in the file) reads as
// the same file on a folder does, from the start and after a seek.
TEST(WaveFile, ReadsTheSameFromADiscImage) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath(QStringLiteral("tree/Engine/Audio/Music")));
  for (const int subtype : {SF_FORMAT_PCM_16, SF_FORMAT_IMA_ADPCM}) {
    SCOPED_TRACE(subtype);
    const QString folder =
        writeWave(dir, QStringLiteral("tree/Engine/Audio/Music/track1.wav"), subtype, 2, ramp(6000, 2));
    const QString cue = dir.filePath(QStringLiteral("disc%1.cue").arg(subtype));
    const DiscPaths disc(
        test::makeImage(dir.filePath(QStringLiteral("tree")), cue, test::ImageKind::Mode2Raw));
    auto onDisc = WaveFile::open(disc.open(QStringLiteral("engine\\audio\\music\\TRACK1.WAV")));
    auto onFolder = WaveFile::open(folder);
    ASSERT_TRUE(onDisc && onFolder);
    EXPECT_EQ(onDisc->frames(), onFolder->frames());
    for (const std::int64_t from : {std::int64_t(0), std::int64_t(4321)}) {
      ASSERT_TRUE(onDisc->seek(from) && onFolder->seek(from));
      std::vector<std::int16_t> a(12000), b(12000);
      const std::int64_t got = onDisc->read(a.data(), 6000);
      EXPECT_EQ(got, onFolder->read(b.data(), 6000));
      EXPECT_GT(got, 0);
      EXPECT_EQ(a, b) << from;
    }
  }
}

}  // namespace
}  // namespace vokt
