// SPDX-License-Identifier: GPL-3.0-or-later
// The sample disc passes the whole-disc check, and each kind of damage to a copy of it is
// reported with the line an editor would need to find it.

#include "editor/disc_check.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <vector>

#include "editor/editor_commands.h"

namespace vokt {
namespace {

// Builds a QString from a Latin-1 literal using the length the compiler passes, which keeps the
// tables below short and leaves no doubt about the encoding.
QString operator""_q(const char* text, std::size_t size) {
  return QString::fromLatin1(text, qsizetype(size));
}

// VOKT_SOURCE_DIR is a string literal joined to "/disc" at compile time, so the tests read the
// sample disc in the source tree.
QString sampleDisc() { return QStringLiteral(VOKT_SOURCE_DIR "/disc"); }

// Turns each problem into its printed line, in the order given, so an index in the returned list
// is also an index into problems (IsReported relies on this).
QStringList texts(const QList<DiscProblem>& problems) {
  QStringList lines;
  for (const DiscProblem& p : problems) lines.append(problemText(p));
  return lines;
}

// The sample disc has no faults; its long introductions are noted, at the line where each
// text begins, without making the disc unsound.
TEST(DiscCheck, SampleDiscHasNoProblems) {
  // The sample disc is generated rather than stored, so an absent Engine folder means it was never
  // built; the message names the script that builds it instead of letting every later check fail.
  ASSERT_TRUE(QDir(sampleDisc()).exists(QStringLiteral("Engine"))) << "run tools/make_disc.py";
  const QList<DiscProblem> problems = checkDisc(sampleDisc());
  // faultCount counts only problems that are not notes, so the disc passes with its notes; on
  // failure every reported line is printed to show which faults appeared.
  EXPECT_EQ(faultCount(problems), 0) << texts(problems).join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(
      texts(problems).contains("Database/Control/featur0.txt:23: note: the introduction text takes 8 lines "
                               "of the text panel, which shows 4 "
                               "without its scroll bar"_q));
}

// Rewrites a text file of the copy, line by line.
void editLines(const QString& path, const std::function<QStringList(QStringList)>& edit) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Reads Latin-1 so each byte maps to one character and survives the round trip, and splits on
  // CRLF; a file with bare LF endings would come through as a single line.
  QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
  f.close();
  // Writing the lines back joined with CRLF keeps the file's line endings; a trailing CRLF left an
  // empty last element after the split, so it is restored here.
  lines = edit(lines);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Truncate matters because the edited text can be shorter than the old file, and stale bytes
  // would otherwise remain at its end.
  f.write(lines.join(QStringLiteral("\r\n")).toLatin1());
}

void setValue(const QString& path, const QString& key, const QString& value) {
  editLines(path, [&](QStringList lines) {
    // A value sits on the line after its key, so the key must appear alone on one line of the file
    // for the right line to be replaced.
    lines[lines.indexOf(key) + 1] = value;
    return lines;
  });
}

// Writes the bytes as given, replacing the whole file, so a test can place text, a broken header
// or a hand-built file under a picture's or a track's name.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// 21 bytes: a RIFF header and a first chunk whose size is 0xFFFFFF<last>.
QByteArray hugeChunk(char last) {
  // The length is given explicitly because the bytes include NULs, which would end a plain
  // C-string constructor early.
  QByteArray b("RIFF\x0d\x00\x00\x00WAVEfmt \x00\xff\xff\xff\x00", 21);
  // Replaces the low byte of the little-endian chunk size, so passing '\xf7' yields a claimed size
  // of 0xFFFFFFF7.
  b[16] = last;
  return b;
}

// A second of silent mono sound in the given libsndfile subtype.
void writeWave(const QString& path, int subtype) {
  // Zero-initialised because libsndfile reads the fields of SF_INFO when writing; only rate,
  // channels and format are set here.
  SF_INFO info{};
  info.samplerate = 11025;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | subtype;
  SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  // 11025 zero samples at 11025 Hz on one channel make exactly one second, and libsndfile encodes
  // them into the chosen subtype, ADPCM included.
  const std::vector<short> silence(11025);
  sf_writef_short(f, silence.data(), sf_count_t(silence.size()));
  // Closing the file is what lets libsndfile write the final sizes into the header; without it the
  // file could look cut short.
  sf_close(f);
}

// One row of the damage table: a description, the edit applied to a fresh copy of the disc, and
// what the report should say about it.
struct Damage {
  const char* what;
  std::function<void(const QString& root)> apply;
  const char* expected;  // one line of the report; a note says "note: " after the place
  int feature;           // the feature it is reported at, -1 for the disc as a whole
  // Each damage counts as a fault unless set otherwise; the music notes set 0 because a report
  // made only of notes still passes --check.
  int exitCode = 1;      // of --check: 0 when only notes remain
  // Set only for the empty folder, where nothing beyond that one line should be reported.
  bool alone = false;    // the report's only line
};

// What --check prints for the disc, its lines and its exit code.
struct CheckRun {
  QStringList lines;
  int exitCode = -1;
};

// Runs the same check as the command line into a temporary file, so the test sees the exact
// printed lines and the exit code.
CheckRun runCheckOn(const QString& root) {
  CheckRun run;
  std::FILE* out = std::tmpfile();
  // If no temporary file can be made, the run keeps exit code -1 and no lines, so the test fails
  // on the exit code rather than crashing.
  if (!out) return run;
  run.exitCode = runCheck(root, out);
  // The check left the file position at its end; rewinding is needed before the output can be read
  // back.
  std::rewind(out);
  QByteArray bytes;
  char buffer[4096];
  // Reads in 4096-byte blocks until fread returns 0, so output of any length is collected.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
    bytes.append(buffer, qsizetype(n));
  std::fclose(out);
  // SkipEmptyParts drops the empty string that the final newline would otherwise leave.
  run.lines = QString::fromLocal8Bit(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The last line printed is the summary, which is not one of the problem lines compared below.
  run.lines.removeLast();  // the summary
  return run;
}

class DamagedDisc : public ::testing::TestWithParam<Damage> {};

// Each damage goes to a fresh copy of the sample disc, then is checked twice: once through the
// printed --check output and exit code, and once through the problem list with its feature and
// note flag.
TEST_P(DamagedDisc, IsReported) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The temporary folder already exists, so a recursive copy puts the disc's contents directly
  // inside it.
  std::filesystem::copy(sampleDisc().toStdString(), dir.path().toStdString(),
                        std::filesystem::copy_options::recursive);
  GetParam().apply(dir.path());
  const QString expected = QString::fromUtf8(GetParam().expected);
  const CheckRun run = runCheckOn(dir.path());
  EXPECT_TRUE(run.lines.contains(expected)) << GetParam().what << "\nprinted:\n"
                                            << run.lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << GetParam().what;
  if (GetParam().alone) {
    EXPECT_EQ(run.lines.size(), 1) << GetParam().what;
  }
  const QList<DiscProblem> problems = checkDisc(dir.path());
  // indexOf works here because texts keeps the order of problems; -1 means the line was printed
  // but not found in the list.
  const qsizetype at = texts(problems).indexOf(expected);
  ASSERT_GE(at, 0) << GetParam().what << "\nreported:\n"
                   << texts(problems).join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(problems[at].feature, GetParam().feature) << GetParam().what;
  // A problem's note flag must agree with its text: a note says ": note: " after the place, and
  // faults never do.
  EXPECT_EQ(problems[at].note, expected.contains(QStringLiteral(": note: "))) << GetParam().what;
}

// A one-frame GIF of 1 x 1 pixels.
const QByteArray kTinyGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
    "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
    43);

// The feature column is the index N of Database/Control/featurN.txt that the problem is attributed
// to, or -1 for disc-wide files such as Engine images, Ctr.txt, banners and music.
const Damage kDamages[] = {
    {"a tab picture is missing", [](const QString& r) { QFile::remove(r + "/Engine/Images/ctab3.bmp"_q); },
     "Engine/Images/ctab3.bmp: the picture is missing", -1},
    {"a thumbnail is not a bitmap",
     [](const QString& r) { writeFile(r + "/Database/Images/ImageA2.bmp"_q, "not a picture"); },
     "Database/Images/ImageA2.bmp: not a valid bitmap: the file is text", 2},
    {"a thumbnail is a PNG picture under a bitmap's name",
     [](const QString& r) {
       // The image is saved as PNG but keeps its .bmp name, so the checker must identify the
       // format from the content, not the extension.
       QImage png(110, 136, QImage::Format_RGB32);
       png.fill(Qt::blue);
       ASSERT_TRUE(png.save(r + "/Database/Images/ImageA2.bmp"_q, "PNG"));
     },
     "Database/Images/ImageA2.bmp: not a valid bitmap: the file is a PNG picture", 2},
    {"a thumbnail under the pointer has another size than its normal look",
     [](const QString& r) {
       // ImageB1 is the pointer-over look of ImageA1; at 90 x 120 it differs from the normal
       // look's 110 x 136, which the message quotes.
       QImage small(90, 120, QImage::Format_RGB32);
       small.fill(Qt::red);
       ASSERT_TRUE(small.save(r + "/Database/Images/ImageB1.bmp"_q, "BMP"));
     },
     "Database/Images/ImageB1.bmp: the thumbnail under the pointer is 90 x 120, its normal look ImageA1.bmp "
     "110 x 136",
     1},
    {"the side panel's picture is shorter than the panel",
     [](const QString& r) {
       // Full width but 57 pixels shorter than the 357-pixel panel, so the report says the rest of
       // the panel shows black.
       QImage shorter(121, 300, QImage::Format_RGB32);
       shorter.fill(Qt::darkBlue);
       ASSERT_TRUE(shorter.save(r + "/Engine/Images/framebar.bmp"_q, "BMP"));
     },
     "Engine/Images/framebar.bmp: the side panel's picture is 121 x 300, smaller than the panel's 121 x 357: "
     "the rest of the panel shows black",
     -1},
    {"a feature file lacks a key",
     [](const QString& r) {
       // The value line is removed first, while the key's index still points at it; removeAll then
       // deletes the key itself.
       editLines(r + "/Database/Control/featur3.txt"_q, [](QStringList lines) {
         lines.removeAt(lines.indexOf("*MapsGif"_q) + 1);
         lines.removeAll("*MapsGif"_q);
         return lines;
       });
     },
     "Database/Control/featur3.txt: key *MapsGif is missing", 3},
    {"a feature file is missing",
     [](const QString& r) { QFile::remove(r + "/Database/Control/featur5.txt"_q); },
     "Database/Control/featur5.txt: is missing", 5},
    {"a title is too wide for the side panel",
     [](const QString& r) {
       setValue(r + "/Database/Control/featur0.txt"_q, "*FeatureTitle"_q,
                "Starfall Legion: The Caldera Reach Campaign"_q);
     },
     "Database/Control/featur0.txt:2: the title \"Starfall Legion: The Caldera Reach Campaign\" is 79 pixels "
     "too wide "
     "for the side panel",
     0},
    {"a feature stands in no category",
     [](const QString& r) {
       // *NONE in the launch key combined with an appended *NOTPREVIEW leaves the feature in no
       // category, which the side panel would skip.
       setValue(r + "/Database/Control/featur0.txt"_q, "*Demo Path"_q, "*NONE"_q);
       editLines(r + "/Database/Control/featur0.txt"_q,
                 [](QStringList lines) { return lines << "*NOTPREVIEW"_q; });
     },
     "Database/Control/featur0.txt: the feature stands in no category: the side panel does not list it", 0},
    {"a launch target is missing",
     [](const QString& r) { QFile::remove(r + "/Exes/Demos/Starfall/install.sh"_q); },
     "Database/Control/featur0.txt:4: *Demo Path: launch target Exes/Demos/Starfall/install.sh is not on the "
     "disc",
     0},
    {"a launch list name without a target",
     [](const QString& r) { setValue(r + "/Database/Control/featur0.txt"_q, "*Demo Path"_q, "Install"_q); },
     "Database/Control/featur0.txt:4: *Demo Path: the name Install has no target", 0},
    {"a launch target leads out of the disc",
     [](const QString& r) {
       // The target is taken relative to Exes, so ../../etc/passwd climbs out of the disc root and
       // is reported before anything is looked up.
       setValue(r + "/Database/Control/featur0.txt"_q, "*Demo Path"_q, "Install, ../../etc/passwd"_q);
     },
     "Database/Control/featur0.txt:4: *Demo Path: launch target Exes/../../etc/passwd leads out of the disc",
     0},
    {"a movie is missing", [](const QString& r) { QFile::remove(r + "/Database/Video/ashen.mpg"_q); },
     "Database/Control/featur3.txt:14: movie Database/Video/ashen.mpg is not on the disc", 3},
    {"a movie the player cannot open",
     [](const QString& r) { writeFile(r + "/Database/Video/apex.avi"_q, "RIFF, but no movie"); },
     "Database/Video/apex.avi: the movie cannot be played: not a movie file", 2},
    {"a feature picture is missing",
     [](const QString& r) { QFile::remove(r + "/Database/Images/starfall.bmp"_q); },
     "Database/Control/featur0.txt:20: picture Database/Images/starfall.bmp is not on the disc: the window "
     "shows the "
     "stand-in picture",
     0},
    {"a category is empty",
     [](const QString& r) { setValue(r + "/Engine/Control/Ctr.txt"_q, "*spritecount"_q, "1"_q); },
     "Database/Control: the category Strategies has no entry", -1},
    {"a count that is no number",
     [](const QString& r) { setValue(r + "/Engine/Control/Ctr.txt"_q, "*spritecount"_q, "twelve"_q); },
     "Engine/Control/Ctr.txt:6: *spritecount: 'twelve' is not a valid integer value", -1},
    {"a transparent colour is misspelt",
     [](const QString& r) { setValue(r + "/Engine/Control/Ctr.txt"_q, "*xpr1"_q, "clfuchsia"_q); },
     "Engine/Control/Ctr.txt:18: *xpr1 is \"clfuchsia\", neither \"opaque\" nor a colour name", -1},
    {"a banner GIF is missing",
     [](const QString& r) { QFile::remove(r + "/Database/Images/Ads/backissues.gif"_q); },
     "Database/Control/gban3.txt:2: entry *1: GIF Database\\Images\\Ads\\backissues.gif is not on the disc",
     -1},
    {"a banner GIF does not fit the slot",
     [](const QString& r) { writeFile(r + "/Database/Images/Ads/backissues.gif"_q, kTinyGif); },
     "Database/Images/Ads/backissues.gif: frame 1 is 1 x 1; the advert slots are 130 x 30", -1},
    {"a banner GIF does not decode",
     [](const QString& r) { writeFile(r + "/Database/Images/Ads/backissues.gif"_q, kTinyGif.left(20)); },
     "Database/Images/Ads/backissues.gif: the GIF does not decode", -1},
    {"two pictures differ only in letter case",
     [](const QString& r) {
       // Copies ImageA1.bmp to a name differing only in case, so both names refer to pictures the
       // menu could open.
       QFile::copy(r + "/Database/Images/ImageA1.bmp"_q, r + "/Database/Images/imagea1.bmp"_q);
     },
     "Database/Images/ImageA1.bmp: names differ only in letter case (Database/Images/ImageA1.bmp, "
     "Database/Images/imagea1.bmp); the menu opens this one",
     1},
    {"a music track is stereo",
     [](const QString& r) {
       QFile f(r + "/Engine/Audio/Music/track2.wav"_q);
       ASSERT_TRUE(f.open(QIODevice::ReadWrite));
       // Overwrites the two bytes at offset 22 of the sample track with 2; the check then reports
       // a stereo file as a note, not a fault.
       f.seek(22);
       f.write(QByteArray("\x02\x00", 2));
     },
     "Engine/Audio/Music/track2.wav: note: stereo 8-bit PCM: the menu plays it, though its tracks are meant "
     "to "
     "be mono 8- or 16-bit PCM",
     -1, 0},
    {"a music track is 24-bit",
     [](const QString& r) { writeWave(r + "/Engine/Audio/Music/track1.wav"_q, SF_FORMAT_PCM_24); },
     "Engine/Audio/Music/track1.wav: note: mono 24-bit PCM: the menu plays it, though its tracks are meant "
     "to "
     "be mono 8- or 16-bit PCM",
     -1, 0},
    {"a music track is MS ADPCM",
     [](const QString& r) { writeWave(r + "/Engine/Audio/Music/track2.wav"_q, SF_FORMAT_MS_ADPCM); },
     "Engine/Audio/Music/track2.wav: MS ADPCM sound (mono 16-bit), not PCM: the menu's tracks are mono 8- or "
     "16-bit PCM",
     -1},
    {"a music track is MP3 in a WAV file",
     [](const QString& r) {
       // A 44-byte header written byte by byte, its length given because of embedded NULs,
       // followed by 64 bytes of 0x80; the checker must reject it by the format tag it declares.
       QByteArray wav(
           "RIFF\x5c\0\0\0WAVEfmt \x10\0\0\0\x55\0\x01\0\x11\x2b\0\0\x11\x2b\0\0\x01\0\x08\0"
           "data\x40\0\0\0",
           44);
       writeFile(r + "/Engine/Audio/Music/track2.wav"_q, wav + QByteArray(64, '\x80'));
     },
     "Engine/Audio/Music/track2.wav: MP3 sound, which the menu does not play: its tracks are mono 8- or "
     "16-bit "
     "PCM",
     -1},
    {"a music track is cut short",
     [](const QString& r) {
       // The header promises 640 KB of sound; 56 bytes follow it.
       QByteArray wav(
           "RIFF\x24\0\x0a\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x11\x2b\0\0\x11\x2b\0\0\x01\0\x08\0"
           "data\0\0\x0a\0",
           44);
       // The header's data size is 655360 bytes, the 640 KB the comment above mentions, while only
       // 56 bytes follow it.
       writeFile(r + "/Engine/Audio/Music/track1.wav"_q, wav + QByteArray(56, '\x80'));
     },
     "Engine/Audio/Music/track1.wav: the sound data claims 655360 bytes; the file holds 56 of them: it is "
     "cut "
     "short",
     -1},
    {"a music track is IMA ADPCM",
     [](const QString& r) { writeWave(r + "/Engine/Audio/Music/track1.wav"_q, SF_FORMAT_IMA_ADPCM); },
     "Engine/Audio/Music/track1.wav: IMA ADPCM sound (mono 16-bit), not PCM: the menu's tracks are mono 8- "
     "or "
     "16-bit PCM",
     -1},
    {"a music track is missing",
     [](const QString& r) { QFile::remove(r + "/Engine/Audio/Music/track1.wav"_q); },
     "Engine/Audio/Music/track1.wav: the track is missing", -1},
    // Chunk sizes that would wrap a 32-bit chunk walk onto itself or back behind the chunk.
    {"a music track's first chunk claims 0xFFFFFFF7 bytes",
     [](const QString& r) { writeFile(r + "/Engine/Audio/Music/track1.wav"_q, hugeChunk('\xf7')); },
     "Engine/Audio/Music/track1.wav: not a WAV file with sound", -1},
    {"a music track's first chunk claims 0xFFFFFFF8 bytes",
     [](const QString& r) { writeFile(r + "/Engine/Audio/Music/track2.wav"_q, hugeChunk('\xf8')); },
     "Engine/Audio/Music/track2.wav: not a WAV file with sound", -1},
    {"a music track has no sound",
     [](const QString& r) {
       // Keeps only the first 44 bytes, the header, so the file still claims its full data size
       // but contains none of it.
       QFile f(r + "/Engine/Audio/Music/track1.wav"_q);
       ASSERT_TRUE(f.resize(44));
     },
     "Engine/Audio/Music/track1.wav: the sound data claims 641454 bytes; the file holds 0 of them: it is cut "
     "short",
     -1},

    {"a key is misspelt",
     [](const QString& r) {
       editLines(r + "/Database/Control/featur0.txt"_q, [](QStringList lines) {
         lines[0] = "*FeatureTitel"_q;
         return lines;
       });
     },
     "Database/Control/featur0.txt:1: unknown key *FeatureTitel (did you mean *FeatureTitle?)", 0},
    {"two features have the same title",
     [](const QString& r) {
       // featur1 now carries featur0's title, and the duplicate is reported at the later file's
       // title line.
       setValue(r + "/Database/Control/featur1.txt"_q, "*FeatureTitle"_q, "Starfall Legion"_q);
     },
     "Database/Control/featur1.txt:2: the title \"Starfall Legion\" is also Database/Control/featur0.txt's: "
     "the side panel shows two entries alike",
     1},
    {"the thumbnails decode past the picture budget",
     [](const QString& r) {
       // 4096 x 4096 pixels in RLE, the whole picture one end-of-bitmap code.
       QByteArray bmp(
           "BM\0\0\0\0\0\0\0\0\x3e\0\0\0"
           "\x28\0\0\0\0\x10\0\0\0\x10\0\0\x01\0\x08\0\x01\0\0\0\x06\0\0\0"
           "\0\0\0\0\0\0\0\0\x02\0\0\0\0\0\0\0"
           "\0\0\0\0\xff\xff\xff\0"
           "\0\0\0\0\0\x01",
           68);
       // Writes the array's length, 68, at index 2; it fits in one char, so the upper bytes stay
       // zero.
       bmp[2] = char(bmp.size());
       // Writes 32 files, ImageA0 to ImageA15 and ImageB0 to ImageB15, each tiny on disc but
       // decoding to 4096 x 4096 = 16,777,216 pixels; the budget is reported as exceeded at
       // ImageA7, feature 7.
       for (int n = 0; n < 16; ++n)
         for (const char* look : {"A", "B"})
           writeFile(r + "/Database/Images/Image%1%2.bmp"_q.arg(QLatin1String(look)).arg(n), bmp);
     },
     "Database/Images/ImageA7.bmp: Not enough room for picture Database\\Images\\ImageA7.bmp: decoded "
     "pictures would take more than 512 MB",
     7},
    {"the settings come from vokt.tmp at the root",
     [](const QString& r) {
       // Default.txt is moved to vokt.tmp at the disc root and stripped of *USEGRID, so the
       // missing-key report names vokt.tmp.
       QFile::rename(r + "/Engine/Control/Default.txt"_q, r + "/vokt.tmp"_q);
       editLines(r + "/vokt.tmp"_q, [](QStringList lines) {
         lines.removeAt(lines.indexOf("*USEGRID"_q) + 1);
         lines.removeAll("*USEGRID"_q);
         return lines;
       });
     },
     "vokt.tmp: key *USEGRID is missing", -1},
    {"an introduction longer than the panel can follow",
     [](const QString& r) {
       editLines(r + "/Database/Control/featur0.txt"_q, [](QStringList lines) {
         const qsizetype begin = lines.indexOf("*FeatureTextBegin"_q);
         // Every insert goes just after the begin marker, so the lines stack up in reverse, which
         // is harmless since they are all the same; 8 original lines plus 82 gives the 90
         // reported, past the limit of 81.
         for (int n = 0; n < 82; ++n) lines.insert(begin + 1, "A line."_q);
         return lines;
       });
     },
     "Database/Control/featur0.txt:23: the introduction text takes 90 lines of the text panel; past 81, the "
     "panel's height in pixels, its scroll bar cannot follow the text",
     0},
    {"a folder that is no disc",
     [](const QString& r) {
       // With both trees gone, the folder is reported as no disc at all, and that single line is
       // the whole report.
       QDir(r + "/Engine"_q).removeRecursively();
       QDir(r + "/Database"_q).removeRecursively();
     },
     ".: the folder holds no Engine or Database tree: it is no cover disc", -1, 1, true},
    {"a layout value past the stage's limits",
     [](const QString& r) { setValue(r + "/Engine/Control/Ctr.txt"_q, "*xmethod"_q, "100001"_q); },
     "Engine/Control/Ctr.txt:14: *xmethod 100001 is outside -100000 to 100000", -1},
};

// Runs IsReported once for each row of kDamages; the failure messages identify a case by its what
// text.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedDisc, ::testing::ValuesIn(kDamages));

}  // namespace
}  // namespace vokt
