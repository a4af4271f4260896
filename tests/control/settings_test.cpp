// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/test_program.h"

namespace vokt::test {
namespace {

// The settings and the stage control file on a disc, read as the creation handler reads them.
struct SettingsCase {
  const char* name;
  QStringList defaults;  // Engine\Control\Default.txt (empty: no file)
  QStringList ctr;       // Engine\Control\Ctr.txt (empty: no file)
  const char* error;     // expected report, "" for none
  // Expected state of the program's MusicOff after loading; true whenever *CDMUSIC is anything but
  // exactly "yes".
  bool musicOff;
  bool useGrid;
  // Expected FeatureCount, the *spritecount value; it stays 0 in every case that reports an error.
  int featureCount;
};

// Only the count varies between cases; the other keys stay good so each failing case breaks on
// *spritecount alone.
QStringList goodCtr(const QString& count = QStringLiteral("2")) {
  return {QStringLiteral("*month"),       QStringLiteral("May"),
          QStringLiteral("*spritecount"), count,
          QStringLiteral("*year"),        QStringLiteral("1999"),
          QStringLiteral("*bgspriteson"), QStringLiteral("yes")};
}

TEST(LoadControlFiles, ReadsSettingsAndStageControlInOrder) {
  const QStringList musicGrid = {QStringLiteral("*CDMUSIC"),    QStringLiteral("yes"),
                                 QStringLiteral("*USEGRID"),    QStringLiteral("yes"),
                                 QStringLiteral("*INTBROWSER"), QStringLiteral("no")};
  // Settings load before the stage control file: a missing Default.txt leaves MusicOff, UseGrid
  // and FeatureCount all unset, while a failing Ctr.txt keeps the settings already applied. The
  // count must lie from 0 to 26, and a key on the last line reports the index of its absent value
  // line, 3 for a key at 2.
  const SettingsCase cases[] = {
      {"both on", musicGrid, goodCtr(), "", false, true, 2},
      {"values are case-sensitive",
       {QStringLiteral("*CDMUSIC"), QStringLiteral("Yes"), QStringLiteral("*USEGRID"), QStringLiteral("yes "),
        QStringLiteral("*INTBROWSER"), QStringLiteral("no")},
       goodCtr(),
       "",
       true,
       false,
       2},
      {"keys ignore case",
       {QStringLiteral("*cdmusic"), QStringLiteral("yes"), QStringLiteral("*UseGrid"), QStringLiteral("yes"),
        QStringLiteral("*intbrowser"), QStringLiteral("no")},
       goodCtr(),
       "",
       false,
       true,
       2},
      // A missing key reads the first line: "yes" switches the music on.
      {"missing key reads the first line",
       {QStringLiteral("yes"), QStringLiteral("*USEGRID"), QStringLiteral("yes"),
        QStringLiteral("*INTBROWSER"), QStringLiteral("x")},
       goodCtr(),
       "",
       false,
       true,
       2},
      {"no settings file", {}, goodCtr(), "Cannot open file Engine\\Control\\Default.txt", false, false, 0},
      {"no stage control file", musicGrid, {}, "Cannot open file Engine\\Control\\Ctr.txt", false, true, 0},
      {"key on the last line",
       musicGrid,
       {QStringLiteral("*month"), QStringLiteral("May"), QStringLiteral("*spritecount")},
       "List index out of bounds (3)",
       false,
       true,
       0},
      {"count is no number", musicGrid, goodCtr(QStringLiteral("two")), "'two' is not a valid integer value",
       false, true, 0},
      {"count beyond the feature table", musicGrid, goodCtr(QStringLiteral("27")),
       "Sprite count 27 is outside 0 to 26", false, true, 0},
      {"negative count", musicGrid, goodCtr(QStringLiteral("-1")), "Sprite count -1 is outside 0 to 26",
       false, true, 0},
      {"largest count", musicGrid, goodCtr(QStringLiteral("26")), "", false, true, 26},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureDisc disc;
    // Written in upper case, yet the cases that expect no report show it is found under the name
    // Default.txt.
    if (!c.defaults.isEmpty()) disc.writeLines(QStringLiteral("Engine/Control/DEFAULT.TXT"), c.defaults);
    if (!c.ctr.isEmpty()) disc.writeLines(QStringLiteral("Engine/Control/Ctr.txt"), c.ctr);
    TestProgram t(disc.root());
    // guarded returns false when the call reports an error, so ok must match whether a report is
    // expected.
    const bool ok = t.m.guarded([&] { LoadControlFiles(t.m, {}); });
    EXPECT_EQ(ok, QByteArray(c.error).isEmpty());
    // Joined with '|', so a second report would also break the match against the one expected
    // message.
    EXPECT_EQ(t.errors.reports.join(QLatin1Char('|')).toStdString(), std::string(c.error));
    EXPECT_EQ(t.m.MusicOff, c.musicOff);
    EXPECT_EQ(t.m.UseGrid, c.useGrid);
    EXPECT_EQ(t.m.FeatureCount, c.featureCount);
  }
}

TEST(LoadControlFiles, FirstOverrideFoundWinsAndFilesAreNeverMerged) {
  FixtureDisc disc;
  disc.writeLines(
      QStringLiteral("Engine/Control/Default.txt"),
      {QStringLiteral("*CDMUSIC"), QStringLiteral("yes"), QStringLiteral("*USEGRID"), QStringLiteral("yes")});
  disc.writeLines(QStringLiteral("Engine/Control/Ctr.txt"), goodCtr());
  QTemporaryDir home;
  const QString first = home.filePath(QStringLiteral("first.tmp"));
  const QString second = home.filePath(QStringLiteral("second.tmp"));
  auto writeReal = [](const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  writeReal(second, "*CDMUSIC\r\nno\r\n*USEGRID\r\nyes\r\n");
  {
    TestProgram t(disc.root());
    // With first absent, second is read in place of Default.txt: its "no" turns the music off
    // although Default.txt says "yes".
    LoadControlFiles(t.m, {first, second});
    EXPECT_TRUE(t.m.MusicOff);  // only the second exists
    EXPECT_TRUE(t.m.UseGrid);
  }
  // Now first exists and wins alone; nothing from second fills in what it lacks.
  writeReal(first, "*USEGRID\n");  // no *CDMUSIC: its value is the first line, "*USEGRID"
  {
    TestProgram t(disc.root());
    const bool ok = t.m.guarded([&] { LoadControlFiles(t.m, {first, second}); });
    // "*USEGRID" sits on the last line: its value cannot be read.
    EXPECT_FALSE(ok);
    EXPECT_EQ(t.errors.reports, QStringList{QStringLiteral("List index out of bounds (1)")});
    // MusicOff was already set from the first line before the *USEGRID lookup failed, so settings
    // apply one by one until a failure.
    EXPECT_TRUE(t.m.MusicOff);
  }
}

// A first line of 10 MB that a missing key makes the count: the one message quotes the start
// of it, not all of it.
TEST(LoadControlFiles, AHugeValueIsQuotedShortInItsMessage) {
  FixtureDisc disc;
  disc.makeMinimal(2);
  QByteArray ctr(10 * 1024 * 1024, 'x');
  // There is no *spritecount key, so the count reads the 10 MB first line.
  ctr += "\r\n*month\r\nMay\r\n*year\r\n1999\r\n";
  disc.writeBytes(QStringLiteral("Engine/Control/Ctr.txt"), ctr);
  TestProgram t(disc.root());
  t.start();
  // The message keeps the first kQuotedLength characters and ends them with an ellipsis.
  const QString shown = QString(kQuotedLength, u'x') + QChar(0x2026);
  EXPECT_EQ(t.errors.reports, QStringList{QStringLiteral("'%1' is not a valid integer value").arg(shown)});
  // The bad count stops creation.
  EXPECT_FALSE(t.program->created);
}

// The reader's file by its name, then by the name it had before, then the disc root's.
TEST(SettingsOverrides, ReadersFileThenDiscRoot) {
  QTemporaryDir config;
  // Pointing XDG_CONFIG_HOME at a temporary folder fixes where the first two paths land.
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  FixtureDisc disc;
  disc.write(QStringLiteral("VOKT.TMP"), QStringLiteral("*CDMUSIC\nyes\n"));
  const QStringList paths = settingsOverrides(disc.root());
  ASSERT_EQ(paths.size(), 3);
  EXPECT_EQ(paths[0], config.path() + QStringLiteral("/vokt/settings.txt"));
  EXPECT_EQ(paths[1], config.path() + QStringLiteral("/vokt/vokt.tmp"));
  // Only the ending is checked; it keeps the upper-case spelling of the file written on the disc.
  EXPECT_TRUE(paths[2].endsWith(QStringLiteral("/VOKT.TMP")));
  // Unset so later tests in the same process see the usual config folder.
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace vokt::test
