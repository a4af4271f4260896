// SPDX-License-Identifier: GPL-3.0-or-later
// vokt: the cover disc's menu. Runs on the disc whose root is the current folder, or the
// folder or image named on the command line; started on no disc, it shows the shelf of the
// discs at hand; --check and --proof serve the editors without a window.

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QThreadPool>
#include <cstdio>
#include <thread>

#include "app/app_icon.h"
#include "app/command_line.h"
#include "app/menu_session.h"
#include "app/runtime_folder.h"
#include "app/shelf/shelf_run.h"
#include "base/background_pool.h"
#include "editor/editor_commands.h"
#include "shelf/recent_discs.h"

int main(int argc, char** argv) {
  // Run as root or outside a session, the runtime folder the session would give is provided
  // quietly, so an editor's log holds only the program's own lines.
  (void)vokt::provideRuntimeFolder();
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  const vokt::CommandLine line = vokt::parseCommandLine(arguments, QDir::currentPath());
  switch (line.action) {
    case vokt::CommandLine::Action::Help:
    case vokt::CommandLine::Action::Version:
      std::fputs(line.text.toLocal8Bit().constData(), stdout);
      return 0;
    case vokt::CommandLine::Action::Fail:
      std::fprintf(stderr, "%s\n", line.text.toLocal8Bit().constData());
      if (line.withUsage) std::fputs(vokt::usageText().toLocal8Bit().constData(), stderr);
      return 2;
    default:
      break;
  }
  if (line.headless()) {
    // Nothing is shown, so no display is needed: the offscreen platform still gives the
    // fonts the text checks measure with. Decided before the application exists.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("vokt"));
    if (line.action == vokt::CommandLine::Action::Proof)
      return vokt::runProof(line.disc, line.proofOut, stdout, stderr);
    if (line.watch) return vokt::watchCheck(line.disc, stdout);
    return vokt::runCheck(line.disc, stdout);
  }
  // Pictures are enlarged by whole factors only, so they stay sharp: a screen between 1 and 2
  // device pixels per pixel shows the program at the nearer whole ratio.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vokt"));
  QApplication::setDesktopFileName(QStringLiteral("vokt"));
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(vokt::drawAppIcon(64))));
  // Qt converts large pictures in pieces on its global pool while the stage loads: as the
  // program's own pools, a few threads, gone soon after.
  vokt::BackgroundPool::bound(*QThreadPool::globalInstance());
  // The session bus is reached on a thread of its own from the start: the accessibility
  // bridge asks for it when the first window shows, and would otherwise wait for it there.
  std::jthread sessionBus([] { (void)QDBusConnection::sessionBus(); });
  if (line.action == vokt::CommandLine::Action::Shelf) return vokt::runShelf(line);
  (void)vokt::rememberDisc(line.disc);
  return vokt::runMenuSession(line);
}
