// The sample disc passes the whole-disc check, and each kind of damage to a copy of it is
// reported with the line an editor would need to find it.

#include "control/disc_check.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>

namespace vokt {
namespace {

// Lets Latin-1 literals join QStrings directly, as in `r + "/Engine/..."_q`, without a wrapper
// call at each path.
QString operator""_q(const char* text, std::size_t size) { return QString::fromLatin1(text, qsizetype(size)); }

// The macro is pasted into the literal at compile time, so the sample disc is always read from the
// source tree, never from a copy.
QString sampleDisc() { return QStringLiteral(VOKT_SOURCE_DIR "/disc"); }

TEST(DiscCheck, SampleDiscHasNoProblems) {
  // Stops early with a hint instead of letting checkDisc report every file of an absent disc as a
  // problem.
  ASSERT_TRUE(QDir(sampleDisc()).exists(QStringLiteral("Engine"))) << "run tools/make_disc.py";
  EXPECT_EQ(checkDisc(sampleDisc()), QStringList());
}

// Rewrites a text file of the copy, line by line.
void editLines(const QString& path, const std::function<QStringList(QStringList)>& edit) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Latin-1 maps each byte to one character and back, so untouched lines are written back byte for
  // byte; a trailing CRLF gives a last empty element that the join restores.
  QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
  f.close();
  lines = edit(lines);
  // Truncate matters because the edited text may be shorter than the old file; without it the old
  // tail would remain.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(lines.join(QStringLiteral("\r\n")).toLatin1());
}

void setValue(const QString& path, const QString& key, const QString& value) {
  editLines(path, [&](QStringList lines) {
    // The key must match a whole line exactly, case included; its value is taken to be the next
    // line.
    lines[lines.indexOf(key) + 1] = value;
    return lines;
  });
}

struct Damage {
  const char* what;
  std::function<void(const QString& root)> apply;
  // Compared as one whole line of the report, not as a substring.
  const char* expected;  // one line of the report
};

class DamagedDisc : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedDisc, IsReported) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Each case damages its own fresh copy, so damages never add up across cases and the sample disc
  // stays intact.
  std::filesystem::copy(sampleDisc().toStdString(), dir.path().toStdString(),
                        std::filesystem::copy_options::recursive);
  GetParam().apply(dir.path());
  const QStringList problems = checkDisc(dir.path());
  // Only containment is checked, because one damage may bring other report lines with it.
  EXPECT_TRUE(problems.contains(QString::fromLatin1(GetParam().expected)))
      << GetParam().what << "\nreported:\n" << problems.join(QLatin1Char('\n')).toStdString();
}

const Damage kDamages[] = {
    {"a tab picture is missing",
     [](const QString& r) { QFile::remove(r + "/Engine/Images/ctab3.bmp"_q); },
     "Cannot open file Engine\\Images\\ctab3.bmp"},
    {"a thumbnail is not a bitmap",
     [](const QString& r) {
       QFile f(r + "/Database/Images/ImageA2.bmp"_q);
       ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
       f.write("not a picture");
     },
     "Database\\Images\\ImageA2.bmp: Bitmap image is not valid"},
    {"a feature file lacks a key",
     [](const QString& r) {
       editLines(r + "/Database/Control/featur3.txt"_q, [](QStringList lines) {
         // The value is removed while the key still marks its place; dropping the key first would
         // make indexOf return -1.
         lines.removeAt(lines.indexOf("*MapsGif"_q) + 1);
         lines.removeAll("*MapsGif"_q);
         return lines;
       });
     },
     "Database\\Control\\featur3.txt: key *MapsGif is missing"},
    {"a launch target is missing",
     [](const QString& r) { QFile::remove(r + "/Exes/Demos/Starfall/install.sh"_q); },
     "Database\\Control\\featur0.txt *Demo Path: launch target Exes/Demos/Starfall/install.sh is not on the disc"},
    {"a launch list name without a target",
     [](const QString& r) { setValue(r + "/Database/Control/featur0.txt"_q, "*Demo Path"_q, "Install"_q); },
     "Database\\Control\\featur0.txt *Demo Path: the name Install has no target"},
    {"a movie is missing",
     [](const QString& r) { QFile::remove(r + "/Database/Video/ashen.mpg"_q); },
     "Database\\Control\\featur3.txt: movie Database\\Video\\ashen.mpg is not on the disc"},
    {"a category is empty",
     [](const QString& r) { setValue(r + "/Engine/Control/Ctr.txt"_q, "*spritecount"_q, "1"_q); },
     "category Strategies has no entry"},
    {"a transparent colour is misspelt",
     [](const QString& r) { setValue(r + "/Engine/Control/Ctr.txt"_q, "*xpr1"_q, "clfuchsia"_q); },
     "Engine\\Control\\Ctr.txt: *xpr1 is \"clfuchsia\", neither \"opaque\" nor a colour name"},
    {"a banner GIF is missing",
     [](const QString& r) { QFile::remove(r + "/Database/Images/Ads/backissues.gif"_q); },
     "Database\\Control\\gban3.txt: entry *1: GIF Database\\Images\\Ads\\backissues.gif is not on the disc"},
    {"a music track is stereo",
     [](const QString& r) {
       QFile f(r + "/Engine/Audio/Music/track2.wav"_q);
       ASSERT_TRUE(f.open(QIODevice::ReadWrite));
       // In the usual WAV header layout, byte 22 holds the 16-bit little-endian channel count, so
       // writing 2 makes the track claim to be stereo without changing its size.
       f.seek(22);
       f.write(QByteArray("\x02\x00", 2));
     },
     "Engine/Audio/Music/track2.wav: not mono 8- or 16-bit PCM (format 1, 2 channels, 8 bits)"},
};

// Each Damage entry becomes a separate test of the form Cases/DamagedDisc.IsReported/N.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedDisc, ::testing::ValuesIn(kDamages));

}  // namespace
}  // namespace vokt
