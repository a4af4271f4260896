// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line, by running the built program as a user would, with no display.

#include "app/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>

#include "support/disc_images.h"

namespace vokt {
namespace {

// Result of one run: status stays -1 when the run timed out or did not end by a normal exit, and
// the texts then stay empty, so any test expecting 0, 1 or 2 fails.
struct Outcome {
  int status = -1;
  QString out;
  QString err;
};

// Runs the program with neither a display nor a chosen platform: what needs no window must
// not ask for one. `unset` names further variables to leave out.
Outcome vokt(const QStringList& arguments, const QString& folder = {}, const QStringList& unset = {}) {
  // Each run gets its own process and environment, so no run inherits a display from the one
  // before.
  QProcess process;
  // An empty folder keeps the test's own working directory, which is what lets some runs name no
  // disc and others name one.
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
  // The rest of the environment is kept as it is; only the display variables and the caller's
  // `unset` names are dropped.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    env.remove(QString::fromLatin1(name));
  for (const QString& name : unset) env.remove(name);
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(VOKT_PROGRAM), arguments);
  // Thirty seconds at most; a program waiting on a window that never comes would otherwise hang
  // the suite.
  if (!process.waitForFinished(30000)) {
    // Killed and reaped before returning, so a hung run leaves no process behind and reports
    // status -1.
    process.kill();
    process.waitForFinished();
    return {};
  }
  Outcome run;
  // A crash yields -1 rather than whatever exit code Qt reports, so it can never pass as 0 or 2.
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

// The sample disc folder in the source tree, given by the build; its check gives 12 notes and its
// proof sheet 16 features.
const QString kSampleDisc = QStringLiteral(VOKT_SOURCE_DIR "/disc");

TEST(CommandLine, HelpAndVersionPrintAndSucceed) {
  const Outcome help = vokt({QStringLiteral("--help")});
  EXPECT_EQ(help.status, 0);
  // The first line must match exactly, including the trailing newline; the options below need only
  // appear somewhere in the text.
  EXPECT_TRUE(help.out.startsWith(QLatin1String("Usage: vokt [options] [DISC]\n"))) << help.out.toStdString();
  for (const char* option : {"--check", "--proof <OUT>", "--version"})
    EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
  EXPECT_EQ(help.err, QString());

  const Outcome version = vokt({QStringLiteral("--version")});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.startsWith(QLatin1String("vokt "))) << version.out.toStdString();
  // One newline in all: the version is a single line and nothing follows it.
  EXPECT_EQ(version.out.count(QLatin1Char('\n')), 1);
}

TEST(CommandLine, MistakesExitWithStatusTwoAndOpenNoWindow) {
  QTemporaryDir dir;
  // An empty ordinary file, which is neither a folder nor anything holding an ISO 9660 volume.
  const QString file = dir.filePath(QStringLiteral("not-a-folder.txt"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  const QString missing = dir.filePath(QStringLiteral("missing"));
  const QString unreadable = QStringLiteral("vokt: %1 is not a disc image or folder it can read (%2)");
  // An image cut short after its volume descriptors.
  const QString truncated = dir.filePath(QStringLiteral("cut.iso"));
  test::makeImage(kSampleDisc, truncated, test::ImageKind::Joliet);
  // Cut to 18 sectors of 2048 bytes, that is 36864 bytes, so the descriptors can be read but the
  // root folder they point to lies past the end.
  QFile::resize(truncated, 18 * 2048);
  const QString cue = dir.filePath(QStringLiteral("disc.cue"));
  // The cue sheet names a data file that is never created, so the failure comes from the missing
  // file and not from the sheet.
  test::writeFile(cue, "FILE \"gone.bin\" BINARY\n TRACK 01 MODE1/2352\n  INDEX 01 00:00:00\n");
  struct Case {
    QStringList arguments;
    QString firstLine;
    bool usage;
  };
  // `usage` is true where the arguments themselves are wrong and the usage text follows the
  // message; it is false where the arguments parse but the named disc cannot be read.
  const Case cases[] = {
      {{QStringLiteral("--bogus")}, QStringLiteral("vokt: Unknown option 'bogus'."), true},
      {{QStringLiteral("--proof")}, QStringLiteral("vokt: Missing value after '--proof'."), true},
      {{QStringLiteral("--check"), QStringLiteral("--proof"), file},
       QStringLiteral("vokt: --check and --proof do not go together"),
       true},
      {{QStringLiteral("--watch"), QStringLiteral("--proof"), file},
       QStringLiteral("vokt: --watch goes with the menu or --check, not --proof"),
       true},
      {{missing}, unreadable.arg(missing, QStringLiteral("no such file or folder")), false},
      {{file}, unreadable.arg(file, QStringLiteral("no ISO 9660 volume found")), false},
      {{QStringLiteral("--check"), missing},
       unreadable.arg(missing, QStringLiteral("no such file or folder")),
       false},
      {{truncated},
       unreadable.arg(truncated, QStringLiteral("the image ends before its root folder")),
       false},
      {{QStringLiteral("--proof"), dir.filePath(QStringLiteral("out.html")), cue},
       unreadable.arg(cue, QStringLiteral("its data file gone.bin is not there")),
       false},
      {{kSampleDisc, kSampleDisc}, QStringLiteral("vokt: one disc at a time: %1 %1").arg(kSampleDisc), true},
      {{QStringLiteral("--scale")}, QStringLiteral("vokt: Missing value after '--scale'."), true},
  };
  for (const Case& c : cases) {
    const Outcome run = vokt(c.arguments);
    const QString args = c.arguments.join(QLatin1Char(' '));
    EXPECT_EQ(run.status, 2) << args.toStdString();
    // Only the first line of standard error is compared, since a usage text may follow it.
    EXPECT_EQ(run.err.section(QLatin1Char('\n'), 0, 0), c.firstLine) << args.toStdString();
    EXPECT_EQ(run.err.contains(QLatin1String("Usage: vokt")), c.usage) << args.toStdString();
    // Mistakes go to standard error alone; standard output stays empty.
    EXPECT_EQ(run.out, QString()) << args.toStdString();
  }
}

// The window's factor: a whole number the screen can hold, or the program says what it takes.
TEST(CommandLine, ScaleAndFullScreen) {
  struct Case {
    QStringList arguments;
    // Zero is never a valid factor, so it serves as the mark that parsing must refuse the value.
    int scale;  // 0: refused
    bool fullScreen;
  };
  const Case cases[] = {
      {{}, 1, false},
      {{QStringLiteral("--scale"), QStringLiteral("3")}, 3, false},
      {{QStringLiteral("--scale=8"), QStringLiteral("--fullscreen")}, 8, true},
      {{QStringLiteral("--fullscreen")}, 1, true},
      {{QStringLiteral("--scale"), QStringLiteral("0")}, 0, false},
      {{QStringLiteral("--scale"), QStringLiteral("9")}, 0, false},
      {{QStringLiteral("--scale"), QStringLiteral("1.5")}, 0, false},
      {{QStringLiteral("--scale"), QStringLiteral("two")}, 0, false},
  };
  for (const Case& c : cases) {
    // Parsed in this process with no program started: the program's name comes first and the
    // sample disc last, so a valid line always ends in the menu.
    const CommandLine line =
        parseCommandLine(QStringList{QStringLiteral("vokt")} + c.arguments + QStringList{kSampleDisc}, {});
    const std::string args = c.arguments.join(QLatin1Char(' ')).toStdString();
    if (c.scale == 0) {
      EXPECT_EQ(line.action, CommandLine::Action::Fail) << args;
      // The refused value is the last argument; in every refused case it is the separate word
      // after `--scale`.
      EXPECT_EQ(line.text, QStringLiteral("vokt: --scale takes a whole number from 1 to 8, not \"%1\"")
                               .arg(c.arguments.last()))
          << args;
      EXPECT_TRUE(line.withUsage) << args;
      continue;
    }
    // Without `--scale` the factor is 1, and `--fullscreen` does not change it.
    EXPECT_EQ(line.action, CommandLine::Action::Menu) << args;
    EXPECT_EQ(line.scale, c.scale) << args;
    EXPECT_EQ(line.fullScreen, c.fullScreen) << args;
    EXPECT_EQ(line.disc, kSampleDisc) << args;
  }
}

// Started on no disc, the shelf; on a disc, broken or not, or an image, the menu as ever.
TEST(CommandLine, TheMenuOnADiscTheShelfOnNone) {
  // A tree of folders, each standing for a place the program may be started from or pointed at.
  QTemporaryDir dir;
  const QString r = dir.path();
  // Though it holds only an Engine folder, it is taken as a disc and still gets the menu.
  QDir().mkpath(r + QStringLiteral("/broken-disc/Engine"));
  QDir().mkpath(r + QStringLiteral("/shelf/October/Database"));
  QDir().mkpath(r + QStringLiteral("/home/Documents"));
  // A file holding the single byte "x" is enough for this folder to be offered as a shelf; its
  // content is never read as an image here.
  test::put(r, QStringLiteral("images/issue.iso"), "x");
  const QString image =
      test::makeImage(kSampleDisc, r + QStringLiteral("/sample.iso"), test::ImageKind::Joliet);
  struct Case {
    QString current;
    QStringList arguments;
    CommandLine::Action action;
    QString shelfOf;
  };
  const Case cases[] = {
      {kSampleDisc, {}, CommandLine::Action::Menu, {}},
      {r + QStringLiteral("/broken-disc"), {}, CommandLine::Action::Menu, {}},
      {r + QStringLiteral("/home"), {}, CommandLine::Action::Shelf, {}},
      {r + QStringLiteral("/shelf"), {}, CommandLine::Action::Shelf, {}},
      {r + QStringLiteral("/home"), {kSampleDisc}, CommandLine::Action::Menu, {}},
      {r + QStringLiteral("/home"), {image}, CommandLine::Action::Menu, {}},
      {r + QStringLiteral("/home"),
       {r + QStringLiteral("/shelf")},
       CommandLine::Action::Shelf,
       r + QStringLiteral("/shelf")},
      {r + QStringLiteral("/home"),
       {r + QStringLiteral("/images")},
       CommandLine::Action::Shelf,
       r + QStringLiteral("/images")},
      // A folder named that holds no disc is run as a disc, which says what it lacks.
      {r, {r + QStringLiteral("/home")}, CommandLine::Action::Menu, {}},
      // The editors' tools never show the shelf.
      {r + QStringLiteral("/home"), {QStringLiteral("--check")}, CommandLine::Action::Check, {}},
  };
  for (const Case& c : cases) {
    // The current folder is passed in rather than set on a process, so each case picks its own
    // folder.
    const CommandLine line = parseCommandLine(QStringList{QStringLiteral("vokt")} + c.arguments, c.current);
    const std::string what =
        (c.current + QStringLiteral(": ") + c.arguments.join(QLatin1Char(' '))).toStdString();
    EXPECT_EQ(line.action, c.action) << what;
    // `shelfOf` is set only when a folder is named on the command line; a shelf chosen from the
    // current folder leaves it empty.
    EXPECT_EQ(line.shelfOf, c.shelfOf) << what;
    if (c.action == CommandLine::Action::Menu) {
      // Every menu case has a volume opened, even the broken disc and the folder that holds no
      // disc.
      EXPECT_TRUE(line.volume) << what;
    }
  }
}

// Started from the desktop's entry (no file, in the home folder): the shelf of ~/Discs, with no
// word on standard error; with no disc anywhere, the shelf says so. The program says what its
// shelf showed and closes it (VOKT_SHELF_LOG, as the benchmark has it); a message box would
// hold it up past the time allowed.
TEST(CommandLine, StartedInTheHomeFolderTheShelfShowsItsDiscs) {
  // Run twice: once with one image in ~/Discs, and once with no disc anywhere.
  for (const bool withDisc : {true, false}) {
    QTemporaryDir home;
    if (withDisc) {
      QDir().mkpath(home.filePath(QStringLiteral("Discs")));
      test::makeImage(kSampleDisc, home.filePath(QStringLiteral("Discs/issue.iso")), test::ImageKind::Joliet);
    }
    QProcess process;
    process.setWorkingDirectory(home.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME is a fresh temporary folder and the XDG folders are dropped, so settings and cache fall
    // under it; the cache check below counts the files in .cache/vokt/shelf there.
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"})
      env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("USER"), QStringLiteral("nobody-here"));  // no removable media
    // The shelf does open a window, so an offscreen platform is chosen instead of removing the
    // display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Set to the current time in milliseconds; with this variable set, the program logs what its
    // shelf showed and then closes.
    env.insert(QStringLiteral("VOKT_SHELF_LOG"), QString::number(QDateTime::currentMSecsSinceEpoch()));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VOKT_PROGRAM), {});
    // Up to thirty seconds for the shelf to log and close on its own.
    ASSERT_TRUE(process.waitForFinished(30000)) << "the shelf did not close";
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0);
    if (withDisc) {
      // One image in ~/Discs makes one disc on the shelf, and its pictures are timed.
      EXPECT_TRUE(out.contains(QLatin1String("shelf_discs 1\n"))) << out.toStdString();
      EXPECT_TRUE(out.contains(QLatin1String("shelf_all_pictures_ms "))) << out.toStdString();
      // Read once, and kept where the cache is.
      EXPECT_EQ(QDir(home.filePath(QStringLiteral(".cache/vokt/shelf"))).entryList(QDir::Files).size(), 1);
    } else {
      EXPECT_TRUE(out.contains(QLatin1String("shelf_discs 0\nshelf_empty_word No discs were found in ")))
          << out.toStdString();
    }
    // A file the program failed to open would show up as this text on standard error.
    EXPECT_FALSE(err.contains(QLatin1String("Cannot open file"))) << err.toStdString();
  }
}

TEST(CommandLine, CheckOfTheSampleDiscFindsNoProblems) {
  const Outcome run = vokt({QStringLiteral("--check"), kSampleDisc});
  EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
  // The last line sums up the check: the disc's path, then the count of problems and notes.
  EXPECT_TRUE(run.out.endsWith(kSampleDisc + QStringLiteral(": no problems, 12 notes\n")))
      << run.out.toStdString();
  QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Without the summary, every line left must be a note, so no problem hides among them.
  lines.removeLast();
  for (const QString& line : lines)
    EXPECT_TRUE(line.contains(QLatin1String(": note: "))) << line.toStdString();
}

// A factor whose window would not fit the screen's free area comes down to the largest that
// does, with a line saying so; one that fits is kept as asked.
TEST(CommandLine, AScaleTooLargeForTheScreenIsBroughtDownAndSaidSo) {
  // Worked example: at 3 the scene makes 1917 x 1446, taller and wider than 1280 x 1024; at 2 it
  // makes 1278 x 964, which fits. For {4, 1920 x 1080}, 3 gives 1446 rows against 1080, so 2 is
  // used.
  const QSize scene(639, 482);
  const struct {
    int asked;
    QSize available;
    int used;
  } cases[] = {
      {3, {1280, 1024}, 2},  // 1917 x 1446 would stand off the screen
      {2, {1280, 1024}, 2}, {1, {1280, 1024}, 1}, {4, {1920, 1080}, 2},
      {3, {3840, 2160}, 3}, {2, {1024, 768}, 1},  {2, {600, 400}, 1},  // 1x is the least
  };
  for (const auto& c : cases) {
    QString note;
    EXPECT_EQ(windowScaleThatFits(c.asked, scene, c.available, &note), c.used) << c.asked;
    // A note appears exactly when the factor was lowered; a factor that fits leaves it empty.
    EXPECT_EQ(note.isEmpty(), c.used == c.asked) << note.toStdString();
  }
  QString note;
  (void)windowScaleThatFits(3, scene, {1280, 1024}, &note);
  EXPECT_EQ(note, QStringLiteral(
                      "vokt: --scale 3 makes a 1917 x 1446 window, larger than the screen's 1280 x 1024; "
                      "using 2"));
}

// Run as root or outside a session there is no XDG_RUNTIME_DIR; the program provides the
// private folder a session would, so its log holds only its own lines.
TEST(CommandLine, WithoutASessionsRuntimeFolderTheLogHoldsOnlyTheProgramsLines) {
  // XDG_RUNTIME_DIR is dropped along with the display variables.
  const Outcome run = vokt({QStringLiteral("--check"), kSampleDisc}, {}, {QStringLiteral("XDG_RUNTIME_DIR")});
  // Not even Qt's warning about the runtime folder may reach standard error.
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(run.err, QString()) << run.err.toStdString();
  EXPECT_FALSE(run.out.contains(QLatin1String("XDG_RUNTIME_DIR"))) << run.out.toStdString();
  // A folder of this name may be left over from an earlier run or be another user's, so its
  // permissions are checked only when it exists and this user owns it.
  const QFileInfo folder(QDir::tempPath() + QStringLiteral("/runtime-%1").arg(::getuid()));
  // The group's read bit and the others' read, write and execute bits must all be clear.
  const QFile::Permissions others = QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  if (folder.exists() && folder.ownerId() == ::getuid()) {
    EXPECT_EQ(folder.permissions() & others, QFile::Permissions());
  }
}

// The check reports the line at fault and fails; the disc named by the current folder when
// none is given.
TEST(CommandLine, CheckOfABrokenDiscReportsTheLineAndFails) {
  QTemporaryDir dir;
  // The disc is copied so that deleting a movie never touches the source tree.
  std::filesystem::copy(kSampleDisc.toStdString(), dir.path().toStdString(),
                        std::filesystem::copy_options::recursive);
  ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("Database/Video/ashen.mpg"))));

  // No disc is named; the working folder, the broken copy, is the one checked.
  const Outcome run = vokt({QStringLiteral("--check")}, dir.path());
  // Status 1 means problems were found; status 2 is kept for mistakes in the command line or an
  // unreadable disc.
  EXPECT_EQ(run.status, 1);
  const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_TRUE(lines.contains(
      QStringLiteral("Database/Control/featur3.txt:14: movie Database/Video/ashen.mpg is not on the disc")))
      << run.out.toStdString();
  ASSERT_FALSE(lines.isEmpty());
  // The summary counts one problem and the same 12 notes the sound disc gives.
  EXPECT_TRUE(lines.last().endsWith(QLatin1String(": 1 problem, 12 notes"))) << run.out.toStdString();
}

// With --watch the check runs again after each change to the disc, for an editor's terminal.
TEST(CommandLine, CheckWatchChecksAgainAfterEachChange) {
  QTemporaryDir dir;
  std::filesystem::copy(kSampleDisc.toStdString(), dir.path().toStdString(),
                        std::filesystem::copy_options::recursive);
  // The environment is stripped as `vokt` strips it, but the process is started by hand because it
  // must keep running while its output is read.
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    env.remove(QString::fromLatin1(name));
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(VOKT_PROGRAM),
                {QStringLiteral("--check"), QStringLiteral("--watch"), dir.path()});
  QString out;
  // Reads standard output in slices of up to 100 ms, 300 times at most, so about thirty seconds,
  // and keeps all of it in `out`; it returns whether `text` was seen.
  auto waitFor = [&](const QString& text) {
    for (int n = 0; n < 300 && !out.contains(text); ++n) {
      process.waitForReadyRead(100);
      out += QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    return out.contains(text);
  };
  const QString sound = dir.path() + QStringLiteral(": no problems, 12 notes\n");
  ASSERT_TRUE(waitFor(sound)) << out.toStdString();
  // After the first report the watch goes on running rather than exiting.
  EXPECT_EQ(process.state(), QProcess::Running);

  QFile feature(dir.filePath(QStringLiteral("Database/Control/featur1.txt")));
  ASSERT_TRUE(feature.open(QIODevice::ReadOnly));
  QByteArray bytes = feature.readAll();
  feature.close();
  // The new title is the one featur0.txt already has, so the edit makes exactly one problem.
  bytes.replace("Iron Meridian", "Starfall Legion");
  ASSERT_TRUE(feature.open(QIODevice::WriteOnly | QIODevice::Truncate));
  feature.write(bytes);
  feature.close();
  const QString again = dir.path() + QStringLiteral(": changed, checked again\n");
  // Waiting on the summary rather than on the rerun line ensures the whole second check has been
  // read.
  EXPECT_TRUE(waitFor(QStringLiteral(": 1 problem, 12 notes\n"))) << out.toStdString();
  const qsizetype at = out.indexOf(again);
  // The rerun line must come after the first report, so the problem cannot belong to the first
  // check.
  ASSERT_GT(at, out.indexOf(sound));
  EXPECT_TRUE(out.mid(at).contains(
      QStringLiteral("Database/Control/featur1.txt:2: the title \"Starfall Legion\" is also "
                     "Database/Control/featur0.txt's: the side panel shows two entries alike\n")));
  // Put back, the disc is sound again.
  bytes.replace("Starfall Legion", "Iron Meridian");
  ASSERT_TRUE(feature.open(QIODevice::WriteOnly | QIODevice::Truncate));
  feature.write(bytes);
  feature.close();
  // Emptied so that the waits below see only output from after the title was put back.
  out.clear();
  EXPECT_TRUE(waitFor(sound)) << out.toStdString();
  // One rerun line for the single write: one change, one check.
  EXPECT_EQ(out.count(again), 1) << out.toStdString();
  // `--watch` never ends by itself, so the process is killed and reaped.
  process.kill();
  process.waitForFinished();
}

TEST(CommandLine, ProofWritesTheSheetOrSaysWhyNot) {
  QTemporaryDir dir;
  const QString sheet = dir.filePath(QStringLiteral("proof.html"));
  const Outcome written = vokt({QStringLiteral("--proof"), sheet, kSampleDisc});
  EXPECT_EQ(written.status, 0) << written.err.toStdString();
  // The whole of standard output is this one line.
  EXPECT_EQ(
      written.out,
      QStringLiteral("%1: proof sheet of 16 features written to %2, no problems\n").arg(kSampleDisc, sheet));
  QFile f(sheet);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("<!DOCTYPE html>"));

  // Its parent folder does not exist, so the sheet cannot be written.
  const QString nowhere = dir.filePath(QStringLiteral("missing/proof.html"));
  const Outcome refused = vokt({QStringLiteral("--proof"), nowhere, kSampleDisc});
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(refused.err.startsWith(QStringLiteral("vokt: cannot write %1: ").arg(nowhere)))
      << refused.err.toStdString();
  // A refused proof leaves no file behind.
  EXPECT_FALSE(QFile::exists(nowhere));
}

// On an image of the sample disc the check and the proof sheet say what they say on the folder:
// the same names, the same notes, the same movies' facts, the same tracks read.
TEST(CommandLine, CheckAndProofOfAnImageSayWhatTheFolderSays) {
  QTemporaryDir dir;
  const QString sheet = dir.filePath(QStringLiteral("folder.html"));
  const Outcome check = vokt({QStringLiteral("--check"), kSampleDisc});
  // The folder's check and sheet are made once and serve as the reference for both kinds of image.
  ASSERT_EQ(vokt({QStringLiteral("--proof"), sheet, kSampleDisc}).status, 0);
  const QString folderSheet = QString::fromUtf8(test::readFile(sheet));
  // Movie facts must be in the folder's sheet, so the comparison below covers them too.
  ASSERT_TRUE(folderSheet.contains(QLatin1String("mpeg1video")));
  // A Joliet image and a raw Mode 1 image with its cue sheet.
  for (const auto kind : {test::ImageKind::Joliet, test::ImageKind::Mode1Raw}) {
    const QString image = test::makeImage(
        kSampleDisc,
        dir.filePath(kind == test::ImageKind::Joliet ? QStringLiteral("s.iso") : QStringLiteral("s.cue")),
        kind);
    SCOPED_TRACE(image.toStdString());
    const Outcome onImage = vokt({QStringLiteral("--check"), image});
    EXPECT_EQ(onImage.status, check.status);
    // The output must match word for word once the folder's path is replaced by the image's path.
    EXPECT_EQ(onImage.out, QString(check.out).replace(kSampleDisc, image));
    const QString imageSheet = dir.filePath(QStringLiteral("image.html"));
    ASSERT_EQ(vokt({QStringLiteral("--proof"), imageSheet, image}).status, 0);
    EXPECT_EQ(QString::fromUtf8(test::readFile(imageSheet)),
              QString(folderSheet).replace(kSampleDisc, image));
  }
}

}  // namespace
}  // namespace vokt
