// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fuzz_disc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launch/launch_target.h"

namespace vokt::fuzz {

namespace {

// One headless application for the whole run, as the program has one: fonts and pictures
// behave as they do there.
void startApplication() {
  // Qt keeps argc and argv for the application's whole lifetime, so they are static rather than on
  // the stack.
  static int argc = 1;
  static char name[] = "vokt-fuzz";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance()) return;
  // This is set before the application is built, since the platform is chosen at that point;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
}

// Each recorded call to the opener starts with this text, and the name is whatever follows it.
const char* const kShellOpenCall = "shellOpen ";

// True only strictly below root, judged on the text alone: with root "/t/r" it admits "/t/r/a",
// but not "/t/r" itself, "/t/rx", "/t/r/a/../b" or "/t/r/a/..".
bool underRoot(const QString& path, const QString& root) {
  return path.startsWith(root + QLatin1Char('/')) && !path.contains(QLatin1String("/../")) &&
         !path.endsWith(QLatin1String("/.."));
}

// Absolute names are files and are checked against the disc; anything else must be an address. A
// null target skips the checks against it.
void checkName(const FuzzMenu& menu, const QString& name, const QString* target) {
  if (name.isEmpty()) fail("an empty name reached the opener");
  const QUrl url = desktopUrl(name);
  if (QDir::isAbsolutePath(name)) {
    if (target && isLaunchAddress(*target)) fail("an address was opened as a file", name);
    // The root itself (a target of "..") is the disc, not outside it.
    if (name != menu.disc.root() && !underRoot(name, menu.disc.root()))
      fail("opened outside the disc root", name);
    // This is empty for a name that does not exist, so a missing file gets only the textual check
    // above.
    const QString real = QFileInfo(name).canonicalFilePath();
    const QString realRoot = QFileInfo(menu.disc.root()).canonicalFilePath();
    if (!real.isEmpty() && real != realRoot && !underRoot(real, realRoot))
      fail("opened through a link out of the disc", name);
    // The file URL must turn back into the very same name, so a character lost or changed on the
    // way fails here.
    if (!url.isLocalFile() || url.toLocalFile() != name) fail("the opener's URL is not the file", name);
    return;
  }
  // Anything else is an address, handed over exactly as the disc wrote it, as one URL or not
  // at all.
  if (!isLaunchAddress(name)) fail("a name that is neither a path nor an address reached the opener", name);
  if (target && name != *target) fail("an address reached the opener changed", name);
  // A valid URL for an address must be neither a local file nor one with a one-letter scheme such
  // as c:.
  if (url.isValid() && (url.isLocalFile() || url.scheme().size() < 2)) fail("an address became a file", name);
}

}  // namespace

// libFuzzer treats abort() as a crash, so it saves the input; detail is printed as UTF-8 and is
// empty when not given.
void fail(const char* what, const QString& detail) {
  std::fprintf(stderr, "FUZZ CHECK FAILED: %s: %s\n", what, detail.toUtf8().constData());
  std::abort();
}

// Traced with count 3: "a\0b\0c\0d" gives "a", "b", "c\0d"; both "a" and "a\0" give "a", "", "".
QList<QByteArray> splitInput(const std::uint8_t* data, std::size_t size, int count) {
  const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
  QList<QByteArray> parts;
  qsizetype from = 0;
  for (int i = 0; i < count; ++i) {
    if (from > all.size()) {
      parts.append(QByteArray());
      continue;
    }
    // The last part looks for no NUL, so it keeps every byte that is left, NULs included.
    const qsizetype nul = i + 1 < count ? all.indexOf('\0', from) : -1;
    const qsizetype end = nul < 0 ? all.size() : nul;
    parts.append(all.mid(from, end - from));
    // A value past the end marks the input as used up, so every later part comes out empty; a
    // final NUL leaves from at the size, which yields one empty part.
    from = nul < 0 ? all.size() + 1 : nul + 1;
  }
  return parts;
}

FuzzDisc& FuzzDisc::instance() {
  startApplication();
  static FuzzDisc disc;
  return disc;
}

FuzzDisc::FuzzDisc() : dir_(QDir::tempPath() + QStringLiteral("/vokt-fuzz-XXXXXX")) {
  if (!dir_.isValid()) fail("no temporary folder");
  // The root is kept canonical, so that in checkName names built from it match their resolved
  // forms even when the temporary folder is reached through a link.
  root_ = QFileInfo(dir_.path()).canonicalFilePath();
  const auto text = [](const char* s) { return QByteArray(s); };
  write(QStringLiteral("Engine/Control/Default.txt"), text("*CDMUSIC\r\nyes\r\n*USEGRID\r\nyes\r\n"));
  write(QStringLiteral("Engine/Control/Ctr.txt"),
        text("*month\r\nMay\r\n*year\r\n1999\r\n*spritecount\r\n2\r\n*ymethod\r\n-1\r\n"));
  write(QStringLiteral("Database/Control/featur0.txt"), text("*FeatureTitle\r\nOne\r\n"));
  write(QStringLiteral("Database/Control/featur1.txt"), text("*FeatureTitle\r\nTwo\r\n"));
  // A 1 x 1 24-bit picture.
  write(QStringLiteral("Database/Images/Pic.bmp"),
        QByteArray::fromHex(
            "424d3a000000000000003600000028000000010000000100000001001800000000000400000000000000"
            "0000000000000000000000000000ff00"));
  write(QStringLiteral("Exes/Demos/SETUP.EXE"), text("MZ"));
  write(QStringLiteral("Exes/Demos/Read Me.txt"), text("read me"));
  write(QStringLiteral("Exes/My Maps/level1.map"), text("map"));
  write(QStringLiteral("Exes/run.bat"), text("@echo off"));
}

// Missing folders are made first, and the file is truncated so no old tail is left after shorter
// bytes; failing to open the file or to write every byte stops the run.
void FuzzDisc::write(const QString& path, const QByteArray& bytes) const {
  const QString full = root_ + QLatin1Char('/') + path;
  QDir().mkpath(QFileInfo(full).path());
  QFile file(full);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    fail("cannot write the fuzz disc", full);
}

// Members are built in declaration order, so scheduler, disc, errors and ports all exist before m
// is given them.
FuzzMenu::FuzzMenu() : disc(FuzzDisc::instance().root()), m(scheduler, disc, errors, ports) {}

void checkOpened(const FuzzMenu& menu, const QString& target) {
  for (const QString& call : menu.ports.calls) {
    if (!call.startsWith(QLatin1String(kShellOpenCall))) continue;
    const QString name = call.mid(qsizetype(std::strlen(kShellOpenCall)));
    checkName(menu, name, &target);
  }
}

void checkEveryOpened(const FuzzMenu& menu) {
  for (const QString& call : menu.ports.calls) {
    if (!call.startsWith(QLatin1String(kShellOpenCall))) continue;
    checkName(menu, call.mid(qsizetype(std::strlen(kShellOpenCall))), nullptr);
  }
}

}  // namespace vokt::fuzz
