// SPDX-License-Identifier: GPL-3.0-or-later
// The disc's programs started through their runners, and documents through the desktop, as the
// program's ports do it: runners on a private PATH that record what they were given, and one
// real DOSBox (and Wine, where installed) running a program of the test's own making.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <atomic>
#include <future>

#include "app/app_ports.h"
#include "app/launcher/copy_progress.h"
#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "base/scheduler.h"
#include "launch/program_kind.h"
#include "support/disc_images.h"
#include "support/event_loop.h"
#include "support/scoped_env.h"

namespace vokt::test {
namespace {

// A DOS .COM program: creates RAN.TXT in the current folder, writes "ran" into it, exits.
const QByteArray kWritesRanTxt(
    "\xB4\x3C"      // mov ah, 3Ch      create
    "\x31\xC9"      // xor cx, cx
    "\xBA\x20\x01"  // mov dx, name
    "\xCD\x21"      // int 21h
    "\x72\x10"      // jc exit
    "\x89\xC3"      // mov bx, ax
    "\xB4\x40"      // mov ah, 40h      write
    "\xB9\x03\x00"  // mov cx, 3
    "\xBA\x28\x01"  // mov dx, text
    "\xCD\x21"      // int 21h
    "\xB4\x3E"      // mov ah, 3Eh      close
    "\xCD\x21"      // int 21h
    "\xB8\x00\x4C"  // exit: mov ax, 4C00h
    "\xCD\x21"      // int 21h
    "RAN.TXT\0"     // name
    "ran",          // text
    0x2B);

// A folder of stand-in runners that write their working folder and each argument, one per line,
// to <name>.log beside them.
struct FakeRunners {
  explicit FakeRunners(const QStringList& names, int exitCode = 0) {
    for (const QString& name : names) {
      const QString script = bin.filePath(name);
      writeFile(
          script,
          QStringLiteral("#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '%1.log'\n"
                         "exit %2\n")
              .arg(script)
              .arg(exitCode)
              .toUtf8());
      QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
  }
  // The working folder, then the arguments; empty until the runner has run.
  QStringList seen(const QString& name) const {
    QFile log(bin.filePath(name) + QStringLiteral(".log"));
    if (!log.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }
  bool ran(const QString& name) const { return QFile::exists(bin.filePath(name) + QStringLiteral(".log")); }

  QTemporaryDir bin;
};

struct Ports {
  explicit Ports(const QString& root) : disc(root) {
    ports.setDisc(&disc);
    ports.setErrors(&errors);
    ports.setRunnerSettings(settings.filePath(QStringLiteral("vokt.conf")));
  }
  DiscPaths disc;
  RecordingErrorSink errors;
  QTemporaryDir settings;
  AppPorts ports;
};

TEST(RunningPrograms, EachKindStartsItsRunnerWithTheFileAsOneArgumentInItsFolder) {
  FakeRunners runners({QStringLiteral("wine"), QStringLiteral("dosbox")});
  const ScopedEnv path("PATH", runners.bin.path().toUtf8());
  QTemporaryDir disc;
  const QString name = QStringLiteral("My \"Demo\"; $(touch pwned) 'x' -rf.exe");
  const QString file = disc.filePath(QStringLiteral("Exes/Demo/") + name);
  put(disc.path(), QStringLiteral("Exes/Demo/") + name, "MZ");
  Ports p(disc.path());

  p.ports.runProgram(ProgramKind::Windows, file);
  ASSERT_TRUE(runUntil([&] { return runners.ran(QStringLiteral("wine")); }));
  EXPECT_TRUE(runUntil([&] { return runners.seen(QStringLiteral("wine")).size() == 2; }));
  EXPECT_EQ(runners.seen(QStringLiteral("wine")), (QStringList{QFileInfo(file).absolutePath(), file}));

  p.ports.runProgram(ProgramKind::Dos, file);
  ASSERT_TRUE(runUntil([&] { return runners.seen(QStringLiteral("dosbox")).size() == 5; }));
  EXPECT_EQ(
      runners.seen(QStringLiteral("dosbox")),
      (QStringList{QFileInfo(file).absolutePath(), file, QStringLiteral("-c"),
                   QStringLiteral("mount d \"%1\" -t cdrom").arg(disc.path()), QStringLiteral("-exit")}));
  EXPECT_FALSE(QFile::exists(QFileInfo(file).absolutePath() + QStringLiteral("/pwned")));
  EXPECT_EQ(p.errors.reports, QStringList());
}

TEST(RunningPrograms, TheReadersTemplateIsUsed) {
  FakeRunners runners({QStringLiteral("dosbox-x")});
  const ScopedEnv path("PATH", runners.bin.path().toUtf8());
  QTemporaryDir disc;
  put(disc.path(), QStringLiteral("Exes/GAME.EXE"), "MZ");
  Ports p(disc.path());
  writeFile(p.settings.filePath(QStringLiteral("vokt.conf")),
            "[runners]\ndos = dosbox-x -fastlaunch {file} -c \"imgmount d {disc}\"\n");
  p.ports.runProgram(ProgramKind::Dos, disc.filePath(QStringLiteral("Exes/GAME.EXE")));
  ASSERT_TRUE(runUntil([&] { return runners.seen(QStringLiteral("dosbox-x")).size() == 5; }));
  EXPECT_EQ(runners.seen(QStringLiteral("dosbox-x")).mid(1),
            (QStringList{QStringLiteral("-fastlaunch"), disc.filePath(QStringLiteral("Exes/GAME.EXE")),
                         QStringLiteral("-c"), QStringLiteral("imgmount d ") + disc.path()}));
}

// Without the runner the reader is told what the file is and what to install; nothing starts.
TEST(RunningPrograms, AMissingRunnerIsNamedWithItsPackage) {
  FakeRunners runners({QStringLiteral("dosbox")});
  const ScopedEnv path("PATH", runners.bin.path().toUtf8());
  QTemporaryDir disc;
  put(disc.path(), QStringLiteral("Exes/DEMO.EXE"), "MZ");
  Ports p(disc.path());
  p.ports.runProgram(ProgramKind::Windows, disc.filePath(QStringLiteral("Exes/DEMO.EXE")));
  EXPECT_EQ(p.errors.reports,
            QStringList{QStringLiteral("DEMO.EXE is a Windows program and needs Wine, which is not "
                                       "installed (the Debian package wine).")});
  runFor(100);
  EXPECT_FALSE(runners.ran(QStringLiteral("dosbox")));
}

// From a disc image the runner starts the copy of the program's folder, in that folder, with
// the copies' root as the disc.
TEST(RunningPrograms, AnImagesProgramRunsFromItsCopy) {
  QTemporaryDir work;
  put(work.filePath(QStringLiteral("disc")), QStringLiteral("Exes/Demo/SETUP.EXE"), "MZ");
  put(work.filePath(QStringLiteral("disc")), QStringLiteral("Exes/Demo/DATA.BIN"), "data");
  const QString image = makeImage(work.filePath(QStringLiteral("disc")),
                                  work.filePath(QStringLiteral("disc.iso")), ImageKind::Joliet);
  FakeRunners runners({QStringLiteral("wine")});
  const ScopedEnv path("PATH", runners.bin.path().toUtf8());
  QTemporaryDir cache;
  const ScopedEnv cacheHome("XDG_CACHE_HOME", cache.path().toUtf8());
  Ports p(image);
  p.ports.runProgram(ProgramKind::Windows, p.disc.root() + QStringLiteral("/Exes/Demo/SETUP.EXE"));
  ASSERT_TRUE(runUntil([&] { return runners.seen(QStringLiteral("wine")).size() == 2; }));
  const QStringList seen = runners.seen(QStringLiteral("wine"));
  EXPECT_TRUE(seen[1].startsWith(cache.path() + QStringLiteral("/vokt/"))) << seen[1].toStdString();
  EXPECT_TRUE(seen[1].endsWith(QStringLiteral("/Exes/Demo/SETUP.EXE"))) << seen[1].toStdString();
  EXPECT_EQ(seen[0], QFileInfo(seen[1]).absolutePath());
  EXPECT_TRUE(QFile::exists(seen[0] + QStringLiteral("/DATA.BIN")));
  EXPECT_EQ(p.errors.reports, QStringList());
}

// A copy that cannot be made (here the cache is a plain file) is said once, naming the file and
// the reason, and nothing is started or opened: for a program and for a document alike.
TEST(RunningPrograms, AnImagesFileThatCannotBeCopiedIsSaid) {
  QTemporaryDir work;
  put(work.filePath(QStringLiteral("disc")), QStringLiteral("Exes/Demo/SETUP.EXE"), "MZ");
  put(work.filePath(QStringLiteral("disc")), QStringLiteral("Exes/Demo/notes.xyz"), "x");
  const QString image = makeImage(work.filePath(QStringLiteral("disc")),
                                  work.filePath(QStringLiteral("disc.iso")), ImageKind::Joliet);
  FakeRunners runners({QStringLiteral("wine"), QStringLiteral("xdg-open")});
  const ScopedEnv path("PATH", runners.bin.path().toUtf8());
  const QString cache = work.filePath(QStringLiteral("cache"));
  writeFile(cache, "not a folder");
  const ScopedEnv cacheHome("XDG_CACHE_HOME", cache.toUtf8());
  for (const bool program : {true, false}) {
    SCOPED_TRACE(program);
    Ports p(image);
    const QString file =
        program ? QStringLiteral("Exes/Demo/SETUP.EXE") : QStringLiteral("Exes/Demo/notes.xyz");
    if (program)
      p.ports.runProgram(ProgramKind::Windows, p.disc.root() + QLatin1Char('/') + file);
    else
      p.ports.shellOpen(p.disc.root() + QLatin1Char('/') + file);
    ASSERT_TRUE(runUntil([&] { return !p.errors.reports.isEmpty(); }));
    runFor(100);
    EXPECT_EQ(p.errors.reports,
              QStringList{QStringLiteral("Cannot copy %1 out of the disc image: %2/vokt/%3: Not a directory")
                              .arg(file, cache, p.disc.volume().imageId())});
    EXPECT_FALSE(runners.ran(QStringLiteral("wine")));
    EXPECT_FALSE(runners.ran(QStringLiteral("xdg-open")));
  }
}

// A copy that takes more than a second (on the menu's clock) is shown, naming the file being
// copied; its Cancel stops the copy and nothing is started. Uncancelled, the dialog goes with
// the copy and the program starts.
TEST(RunningPrograms, ALongCopyIsShownAndCanBeCancelled) {
  QTemporaryDir work;
  put(work.filePath(QStringLiteral("disc")), QStringLiteral("Exes/Demo/DATA.BIN"), QByteArray(5000, 'd'));
  put(work.filePath(QStringLiteral("disc")), QStringLiteral("Exes/Demo/SETUP.EXE"), "MZ");
  const QString image = makeImage(work.filePath(QStringLiteral("disc")),
                                  work.filePath(QStringLiteral("disc.iso")), ImageKind::Joliet);
  FakeRunners runners({QStringLiteral("wine")});
  const ScopedEnv path("PATH", runners.bin.path().toUtf8());
  const auto shown = []() -> QProgressDialog* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible()) return dialog;
    return nullptr;
  };
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel);
    QTemporaryDir cache;
    const ScopedEnv cacheHome("XDG_CACHE_HOME", cache.path().toUtf8());
    Ports p(image);
    Scheduler scheduler;
    p.ports.setScheduler(&scheduler);
    // The copy's first write waits until the test lets it go.
    std::promise<void> go;
    const std::shared_future<void> released = go.get_future().share();
    std::atomic<int> writes{0};
    p.ports.setCopyWriter([&writes, released](int fd, const void* data, size_t n) {
      ++writes;
      released.wait();
      return ::write(fd, data, n);
    });
    p.ports.runProgram(ProgramKind::Windows, p.disc.root() + QStringLiteral("/Exes/Demo/SETUP.EXE"));
    ASSERT_TRUE(runUntil([&] { return writes > 0; }));
    scheduler.advanceMs(CopyProgress::kShownAfterMs - 1);
    EXPECT_EQ(shown(), nullptr);
    scheduler.advanceMs(1);
    QProgressDialog* dialog = shown();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->labelText().contains(QStringLiteral("Exes/Demo/DATA.BIN")))
        << dialog->labelText().toStdString();
    if (cancel) {
      const auto buttons = dialog->findChildren<QPushButton*>();
      ASSERT_EQ(buttons.size(), 1);
      buttons.first()->click();
    }
    go.set_value();
    EXPECT_TRUE(runUntil([&] { return shown() == nullptr; }));
    if (cancel) {
      runFor(200);
      EXPECT_FALSE(runners.ran(QStringLiteral("wine")));
      EXPECT_FALSE(QFile::exists(
          cache.filePath(QStringLiteral("vokt/%1/Exes/Demo/SETUP.EXE").arg(p.disc.volume().imageId()))));
    } else {
      EXPECT_TRUE(runUntil([&] { return runners.ran(QStringLiteral("wine")); }));
    }
    EXPECT_EQ(p.errors.reports, QStringList());
  }
}

// A document goes to the desktop; when the desktop's opener says nothing opens it, one message
// names the file.
TEST(RunningPrograms, ADocumentNothingOpensIsSaid) {
  QTemporaryDir disc;
  put(disc.path(), QStringLiteral("Exes/notes.xyz"), "x");
  for (const int code : {0, 3}) {
    FakeRunners opener({QStringLiteral("xdg-open")}, code);
    const ScopedEnv path("PATH", opener.bin.path().toUtf8());
    Ports p(disc.path());
    p.ports.shellOpen(disc.filePath(QStringLiteral("Exes/notes.xyz")));
    ASSERT_TRUE(runUntil([&] { return opener.seen(QStringLiteral("xdg-open")).size() == 2; }));
    EXPECT_EQ(opener.seen(QStringLiteral("xdg-open"))[1],
              QUrl::fromLocalFile(disc.filePath(QStringLiteral("Exes/notes.xyz"))).toString());
    if (code == 0) {
      runFor(200);
      EXPECT_EQ(p.errors.reports, QStringList());
    } else {
      EXPECT_TRUE(runUntil([&] { return !p.errors.reports.isEmpty(); }));
      EXPECT_EQ(p.errors.reports, QStringList{QStringLiteral("No program on this system opens notes.xyz.")});
    }
  }
}

// The real runner: DOSBox starts a program of ours that leaves a file beside itself.
TEST(RunningPrograms, DosBoxReallyRunsADosProgram) {
  if (QStandardPaths::findExecutable(QStringLiteral("dosbox")).isEmpty())
    GTEST_SKIP() << "DOSBox is not installed (scripts/setup installs it)";
  const ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  QTemporaryDir home;
  const ScopedEnv homeDir("HOME", home.path().toUtf8());
  QTemporaryDir disc;
  put(disc.path(), QStringLiteral("Exes/Tiny/RUN.COM"), kWritesRanTxt);
  Ports p(disc.path());
  p.ports.runProgram(ProgramKind::Dos, disc.filePath(QStringLiteral("Exes/Tiny/RUN.COM")));
  const QDir folder(disc.filePath(QStringLiteral("Exes/Tiny")));
  const auto ran = [&] {
    const QStringList found = folder.entryList({QStringLiteral("ran.txt")}, QDir::Files);
    return found.isEmpty() ? QByteArray() : readFile(folder.filePath(found.first()));
  };
  EXPECT_TRUE(runUntil([&] { return ran() == "ran"; }, 60'000)) << "DOSBox did not run the program";
  EXPECT_EQ(p.errors.reports, QStringList());
}

// And Wine, where it is installed (it is large, so CI does not install it): a Windows console
// program of ours, made by the sample disc's generator, leaves a file beside itself.
TEST(RunningPrograms, WineReallyRunsAWindowsProgram) {
  if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty())
    GTEST_SKIP() << "Wine is not installed (dpkg --add-architecture i386; apt install wine wine32:i386)";
  QTemporaryDir disc;
  const QString program = disc.filePath(QStringLiteral("Exes/Demo/WRITE.EXE"));
  QDir().mkpath(QFileInfo(program).absolutePath());
  QProcess make;
  make.start(QStringLiteral("python3"),
             {QStringLiteral(VOKT_SOURCE_DIR "/tools/discgen/programs.py"), QStringLiteral("writes-file"),
              QStringLiteral("windows"), program, QStringLiteral("RAN.TXT"), QStringLiteral("ran")});
  ASSERT_TRUE(make.waitForFinished(30'000) && make.exitCode() == 0)
      << make.readAllStandardError().toStdString();
  ASSERT_EQ(programKindOfFile(program), ProgramKind::Windows);
  QTemporaryDir prefix;
  const ScopedEnv winePrefix("WINEPREFIX", prefix.path().toUtf8());
  const ScopedEnv quiet("WINEDEBUG", "-all");
  Ports p(disc.path());
  p.ports.runProgram(ProgramKind::Windows, program);
  const QDir folder(QFileInfo(program).absolutePath());
  const auto ran = [&] {
    const QStringList found = folder.entryList({QStringLiteral("ran.txt")}, QDir::Files);
    return found.isEmpty() ? QByteArray() : readFile(folder.filePath(found.first()));
  };
  // The first start makes Wine's prefix, which takes seconds.
  EXPECT_TRUE(runUntil([&] { return ran() == "ran"; }, 120'000)) << "Wine did not run the program";
  EXPECT_EQ(p.errors.reports, QStringList());
  // Wine's server stays a moment after its last program; it goes with the prefix.
  QProcess::execute(QStringLiteral("wineserver"), {QStringLiteral("-k")});
}

}  // namespace
}  // namespace vokt::test
