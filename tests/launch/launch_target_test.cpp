// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/launch_target.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>

#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "base/scheduler.h"
#include "stage/menu_ports.h"
#include "stage/stage_state.h"
#include "support/fixture_disc.h"
#include "support/recording_ports.h"

namespace vokt::test {
namespace {

// Each row holds a target as the disc writes it and the name LaunchName is expected to make of it.
struct NameCase {
  const char* target;
  const char* name;
};

TEST(LaunchName, AddressesAsWrittenEverythingElseUnderExes) {
  // Beyond the six-character rule, these rows expect the following: an uppercase first letter or a
  // leading blank makes a file, ftp needs only a lowercase "ftp:/" start while http needs "://",
  // and backslashes stay as written.
  const NameCase cases[] = {
      {"", ""},
      // Six characters or fewer are always files, whatever they hold.
      {"abc", "Exes/abc"},
      {"h://x/", "Exes/h://x/"},
      {"ftp:/x", "Exes/ftp:/x"},
      {"setup.exe", "Exes/setup.exe"},
      {"demo/run.bat", "Exes/demo/run.bat"},
      {"demo\\sub\\run.bat", "Exes/demo\\sub\\run.bat"},
      {"http://www.example.com/demo.html", "http://www.example.com/demo.html"},
      {"https://www.example.com/", "https://www.example.com/"},
      // The http test looks at the first letter and the "://" only.
      {"hxxp://example.com", "hxxp://example.com"},
      {"HTTP://WWW.EXAMPLE.COM", "Exes/HTTP://WWW.EXAMPLE.COM"},
      {"Https://example.com", "Exes/Https://example.com"},
      {"http:/example.com", "Exes/http:/example.com"},
      {" http://example.com", "Exes/ http://example.com"},
      {"ftp://ftp.example.com/pub/patch.zip", "ftp://ftp.example.com/pub/patch.zip"},
      {"ftp:/pub/x.zip", "ftp:/pub/x.zip"},
      {"FTP://ftp.example.com", "Exes/FTP://ftp.example.com"},
      {"ftp.example.com", "Exes/ftp.example.com"},
  };
  // Each row is read as UTF-8, and a failure names its target.
  for (const NameCase& c : cases) {
    const QString target = QString::fromUtf8(c.target);
    EXPECT_EQ(LaunchName(target), QString::fromUtf8(c.name)) << c.target;
  }
}

// A bare menu on a fixture disc, with every call to the world recorded.
struct LaunchFixture {
  // Members are built in declaration order, so the fixture disc exists before paths takes its
  // root. The folder is written EXES and holds mixed-case files, so targets spelled in another
  // case must still find them.
  LaunchFixture() : paths(disc.root()), m(scheduler, paths, errors, ports) {
    disc.write(QStringLiteral("EXES/Demo/Setup.EXE"), QStringLiteral("x"));
    disc.write(QStringLiteral("EXES/readme.txt"), QStringLiteral("x"));
    disc.write(QStringLiteral("Database/Text/notes.txt"), QStringLiteral("x"));
  }
  QString root() const { return paths.root(); }
  // The record is cleared first, so the result holds only this target's calls.
  QStringList launch(const QString& target) {
    ports.calls.clear();
    LaunchTarget(m, target);
    return ports.calls;
  }

  FixtureDisc disc;
  DiscPaths paths;
  Scheduler scheduler;
  RecordingErrorSink errors;
  RecordingPorts ports;
  Menu m;
};

TEST(LaunchTarget, FilesResolveOnTheDiscAndAddressesGoAsWritten) {
  LaunchFixture f;
  // The expected paths use the disc's own spelling, EXES and Demo, and not the target's.
  const QString exes = f.root() + QStringLiteral("/EXES/");
  struct Case {
    QString target;
    QStringList calls;
  };
  // The ftp row shows that ".." is left alone inside an address, unlike inside a path.
  const Case cases[] = {
      {QString(), {}},
      // Any letter case, either separator.
      {QStringLiteral("demo/setup.exe"),
       {QStringLiteral("shellOpen ") + exes + QStringLiteral("Demo/Setup.EXE")}},
      {QStringLiteral("DEMO\\SETUP.exe"),
       {QStringLiteral("shellOpen ") + exes + QStringLiteral("Demo/Setup.EXE")}},
      {QStringLiteral("readme.txt"), {QStringLiteral("shellOpen ") + exes + QStringLiteral("readme.txt")}},
      // A missing file is still handed on, under the part of the path that is there.
      {QStringLiteral("demo/missing.exe"),
       {QStringLiteral("shellOpen ") + exes + QStringLiteral("Demo/missing.exe")}},
      {QStringLiteral("nofolder/x.exe"),
       {QStringLiteral("shellOpen ") + exes + QStringLiteral("nofolder/x.exe")}},
      // ".." may move about on the disc...
      {QStringLiteral("../Database/Text/notes.txt"),
       {QStringLiteral("shellOpen ") + f.root() + QStringLiteral("/Database/Text/notes.txt")}},
      {QStringLiteral("demo/../readme.txt"),
       {QStringLiteral("shellOpen ") + exes + QStringLiteral("readme.txt")}},
      // ...but never leave it.
      {QStringLiteral("../../etc/passwd"), {}},
      {QStringLiteral("..\\..\\x.exe"), {}},
      {QStringLiteral("demo/../../../x.exe"), {}},
      {QStringLiteral("../../"), {}},
      {QStringLiteral("http://www.example.com/a?b=c"),
       {QStringLiteral("shellOpen http://www.example.com/a?b=c")}},
      {QStringLiteral("https://www.example.com/"), {QStringLiteral("shellOpen https://www.example.com/")}},
      {QStringLiteral("ftp://ftp.example.com/../.."),
       {QStringLiteral("shellOpen ftp://ftp.example.com/../..")}},
  };
  for (const Case& c : cases) EXPECT_EQ(f.launch(c.target), c.calls) << c.target.toStdString();
  // Refusing a path that leaves the disc is silent: no row produces an error report.
  EXPECT_TRUE(f.errors.reports.isEmpty());
}

// Whatever a disc's file holds reaches the opener as one name, character for character.
TEST(LaunchTarget, HostileCharactersReachTheOpenerAsOneUnchangedName) {
  // None of these files is written, so each is handed on as a missing file under EXES.
  LaunchFixture f;
  const QString hostile[] = {
      QStringLiteral("my demo setup.exe"), QStringLiteral("\"quoted\" 'name'.exe"),
      QStringLiteral("a.exe; rm -rf ~"),   QStringLiteral("$(touch pwned).exe"),
      QStringLiteral("`id` && x.exe | y"), QStringLiteral("line1\nline2\r.exe"),
      QStringLiteral("-rf --help"),
  };
  for (const QString& target : hostile) {
    // The name must arrive whole, with no quoting, splitting or escaping of blanks, quotes, shell
    // signs, line breaks or a leading dash.
    EXPECT_EQ(f.launch(target),
              QStringList{QStringLiteral("shellOpen ") + f.root() + QStringLiteral("/EXES/") + target})
        << target.toStdString();
    // The URL the desktop is given names exactly that file.
    const QUrl url = desktopUrl(f.root() + QStringLiteral("/EXES/") + target);
    ASSERT_TRUE(url.isValid()) << target.toStdString();
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile(), f.root() + QStringLiteral("/EXES/") + target);
  }
  // This address holds a blank and a line break, yet it still reaches the opener as written, even
  // though desktopUrl refuses an address that contains a blank.
  const QString address = QStringLiteral("http://x.example/a b;$(id)\n'\"");
  EXPECT_EQ(f.launch(address), QStringList{QStringLiteral("shellOpen ") + address});
}

// A program goes to its runner, by what the file holds; anything else to the desktop.
TEST(LaunchTarget, ProgramsGoToTheirRunnerByWhatTheFileHolds) {
  LaunchFixture f;
  // This is a minimal Windows program: "MZ" at the start, and at 0x3C the offset 0x40 of the
  // "PE\0\0" signature placed there.
  QByteArray pe(0x44, '\0');
  pe[0] = 'M', pe[1] = 'Z', pe[0x3C] = 0x40;
  pe.replace(0x40, 4, QByteArray("PE\0\0", 4));
  f.disc.writeBytes(QStringLiteral("EXES/Demo/Demo.exe"), pe);
  // This file has an "MZ" start with a zero offset and no PE signature, so it counts as a DOS
  // program.
  f.disc.writeBytes(QStringLiteral("EXES/Demo/Game.exe"), QByteArray("MZ") + QByteArray(62, '\0'));
  // A batch file goes to the DOS runner too.
  f.disc.writeBytes(QStringLiteral("EXES/Demo/go.bat"), "game.exe\r\n");
  const QString exes = f.root() + QStringLiteral("/EXES/Demo/");
  // The target's case and backslashes differ from the disc's, and the call names the file as the
  // disc spells it.
  EXPECT_EQ(f.launch(QStringLiteral("demo\\DEMO.EXE")),
            QStringList{QStringLiteral("runProgram Windows program ") + exes + QStringLiteral("Demo.exe")});
  EXPECT_EQ(f.launch(QStringLiteral("demo\\game.exe")),
            QStringList{QStringLiteral("runProgram DOS program ") + exes + QStringLiteral("Game.exe")});
  EXPECT_EQ(f.launch(QStringLiteral("demo\\go.bat")),
            QStringList{QStringLiteral("runProgram DOS program ") + exes + QStringLiteral("go.bat")});
  // A file named .exe that holds no program, and a missing one, go to the desktop.
  EXPECT_EQ(f.launch(QStringLiteral("demo\\setup.exe")),
            QStringList{QStringLiteral("shellOpen ") + exes + QStringLiteral("Setup.EXE")});
  EXPECT_EQ(f.launch(QStringLiteral("demo\\gone.exe")),
            QStringList{QStringLiteral("shellOpen ") + exes + QStringLiteral("gone.exe")});
  EXPECT_TRUE(f.errors.reports.isEmpty());
}

// The sample disc's two programs go to their runners, every other file of its Exes folder to
// the desktop.
TEST(LaunchTarget, TheSampleDiscsProgramsGoToTheirRunners) {
  // This reads the sample disc in the source tree, so the expected list follows that disc's
  // contents.
  const DiscPaths disc(QStringLiteral(VOKT_SOURCE_DIR "/disc"));
  const QDir exes(QStringLiteral(VOKT_SOURCE_DIR "/disc/Exes"));
  QStringList programs;
  // The walk covers files only, in every folder below Exes, and launchKind is given each path
  // relative to the disc root.
  QDirIterator it(exes.path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = exes.relativeFilePath(it.next());
    const ProgramKind kind = launchKind(disc, QStringLiteral("Exes/") + path);
    // Documents are dropped, and the rest is sorted so the order of the walk does not matter.
    if (kind != ProgramKind::Document) programs << programKindName(kind) + QLatin1Char(' ') + path;
  }
  programs.sort();
  EXPECT_EQ(programs, (QStringList{QStringLiteral("DOS program Patches/Warbird/PATCH12.EXE"),
                                   QStringLiteral("Windows program Demos/Rally/DEMO.EXE")}));
}

TEST(DesktopUrl, FilesBecomeFileUrlsAddressesMustBeWholeWithAScheme) {
  // This is an absolute path on this platform with a blank in it, which a file URL carries.
  const QString file = QDir::rootPath() + QStringLiteral("disc/Exes/a b.exe");
  EXPECT_EQ(desktopUrl(file), QUrl::fromLocalFile(file));
  EXPECT_EQ(desktopUrl(QStringLiteral("http://www.example.com/x?y=1")).toString(),
            QStringLiteral("http://www.example.com/x?y=1"));
  EXPECT_EQ(desktopUrl(QStringLiteral("ftp://ftp.example.com/pub")).scheme(), QStringLiteral("ftp"));
  // Not a whole address: nothing is opened rather than something guessed.
  EXPECT_FALSE(desktopUrl(QString()).isValid());
  // A blank makes an address invalid rather than escaped.
  EXPECT_FALSE(desktopUrl(QStringLiteral("http://x.example/a b")).isValid());
  EXPECT_FALSE(desktopUrl(QStringLiteral("www.example.com")).isValid());
  // Neither a relative path nor a one-letter scheme such as "c:" becomes a URL.
  EXPECT_FALSE(desktopUrl(QStringLiteral("Exes/setup.exe")).isValid());
  EXPECT_FALSE(desktopUrl(QStringLiteral("c:/setup.exe")).isValid());
}

}  // namespace
}  // namespace vokt::test
