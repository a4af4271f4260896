// SPDX-License-Identifier: GPL-3.0-or-later
// vokt: the cover disc's menu. Runs on the disc whose root is the current folder, or the
// folder named on the command line; --check and --proof serve the editors without a window.

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFutureWatcher>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <thread>

#include "app/app_icon.h"
#include "app/app_ports.h"
#include "app/command_line.h"
#include "app/launcher/launcher_window.h"
#include "app/main_window.h"
#include "app/movie_panel.h"
#include "app/runtime_folder.h"
#include "app/splash_window.h"
#include "app/window_hand_over.h"
#include "base/background_pool.h"
#include "base/movie_decoder.h"
#include "base/picture/picture_prefetch.h"
#include "base/program_volume.h"
#include "control/settings.h"
#include "dialogs/config_dialog.h"
#include "dialogs/credits_dialog.h"
#include "dialogs/dialog_widgets.h"
#include "editor/editor_commands.h"
#include "platform/disc_watcher.h"
#include "platform/live_clock.h"
#include "platform/message_box_sink.h"
#include "platform/movie/movie_player.h"
#include "platform/screen/draw_area_widget.h"
#include "program/program.h"
#include "stage/stage_pictures.h"
#include "window/text_layout.h"

namespace {

// What the window shows for a feature without a picture of its own: a dark screen with the
// disc's colours, the size of a feature picture.
QImage fallbackFeaturePicture() {
  QImage image(320, 240, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient shade(0, 0, 0, 240);
  shade.setColorAt(0, QColor(16, 24, 60));
  shade.setColorAt(1, QColor(60, 24, 48));
  p.fillRect(image.rect(), shade);
  p.setPen(QColor(255, 255, 255, 28));
  for (int x = 0; x < 320; x += 16) p.drawLine(x, 0, x, 240);
  for (int y = 0; y < 240; y += 16) p.drawLine(0, y, 320, y);
  return image;
}

// The menu on the disc named on the command line, until its window closes.
int runMenu(int argc, char** argv, const vokt::CommandLine& line) {
  const QString& root = line.disc;
  // Pictures are enlarged by whole factors only, so they stay sharp: a screen between 1 and 2
  // device pixels per pixel shows the program at the nearer whole ratio.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vokt"));
  QApplication::setDesktopFileName(QStringLiteral("vokt"));
  // The session bus is reached on a thread of its own from the start: the accessibility
  // bridge asks for it when the first window shows, and would otherwise wait for it there.
  std::jthread sessionBus([] { (void)QDBusConnection::sessionBus(); });
  // The splash comes first. Its picture is carried in the program, so it shows before the
  // fonts are read; and the program waits (a little at most) until the window system has
  // mapped it and it has painted, as the work below would slow that down on a small machine.
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect screenRect = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // A factor too large for the screen is brought down to the largest that fits, and said so.
  QString scaleNote;
  const int scale =
      vokt::windowScaleThatFits(line.scale, QSize(vokt::Program::kClientWidth, vokt::Program::kClientHeight),
                                screenRect.size(), &scaleNote);
  if (!scaleNote.isEmpty()) std::fprintf(stderr, "%s\n", scaleNote.toLocal8Bit().constData());
  vokt::SplashWindow splash(vokt::SplashWindow::picture(), scale);
  splash.setGeometry(
      QRect(screenRect.center() - QPoint(splash.width() / 2, splash.height() / 2), splash.size()));
  splash.show();
  splash.waitUntilPainted(100);

  // The stage's pictures decode while the splash covers the loading, on the other cores and
  // below the display's priority (not the feature pictures, which load when a feature is
  // chosen, nor the launcher's and the credits', read when first shown).
  vokt::PicturePrefetch prefetch;
  prefetch.start(root, {vokt::kEngineImages, vokt::kDatabaseImages}, vokt::stagePrefetchFilter(root));

  // The fonts are read and the picture of a feature without one is drawn, also below the
  // display's priority.
  vokt::BackgroundPool background;
  (void)background.run(
      [] { return QFontMetrics(vokt::textPanelFont()).horizontalAdvance(QStringLiteral("Ag")); });
  QFuture<QImage> fallbackPicture = background.run(&fallbackFeaturePicture);

  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(vokt::drawAppIcon(64))));
  vokt::MessageBoxSink errors(QStringLiteral("Vokt"));
  vokt::Scheduler scheduler;
  vokt::AppPorts ports;
  ports.setErrors(&errors);
  ports.setScheduler(&scheduler);
  // The program's volume, set by the settings dialog, applies to the movies as to the music.
  vokt::MoviePlayer moviePlayer(ports.volume());
  ports.setMoviePlayer(&moviePlayer);
  vokt::Program program(root, vokt::settingsOverrides(root), scheduler, errors, ports);
  program.disc.setPrefetch(&prefetch);
  ports.setDisc(&program.disc);
  program.splashPos =
      screenRect.center() - QPoint(vokt::Program::kClientWidth / 2, vokt::Program::kClientHeight / 2);
  const double refresh = screen ? screen->refreshRate() : 0.0;
  if (refresh >= 20.0 && refresh <= 500.0) scheduler.setFramePeriodUs(std::int64_t(1e6 / refresh));

  // The loading holds this thread. If the splash is not on the screen yet, the window system's
  // events are let through between two pictures, so it paints as soon as it is shown; a click
  // waits for the loading.
  prefetch.beforeTake = [&splash] {
    if (!splash.wasPainted()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };

  program.createMainWindow();
  program.disc.setPrefetch(nullptr);
  prefetch.beforeTake = nullptr;
  // What the loading did not take (the grid left off, a loading cut short) is let go now.
  prefetch.release();
#ifdef __GLIBC__
  malloc_trim(0);
#endif
  vokt::MainWindow window(program);
  window.videoPanel()->setPlayer(&moviePlayer);
  window.setWindowScale(scale);
  vokt::LiveClock clock(scheduler);
  program.framesMayRest = true;
  // The side dialogs, created hidden: the credits, the settings, the music credits.
  const vokt::CreditsLinks links;
  vokt::CreditsDialog credits(program.menu, links, &window);
  credits.FormCreate();
  vokt::ConfigDialog config(program.menu, ports.volume(), &window);
  vokt::MusicCreditsWindow musicCredits(program.menu, links, &window);
  musicCredits.settingsDialog = &config;
  config.onMusicCredits = [&musicCredits] { musicCredits.open(); };
  window.onCreditsClick = [&credits] { credits.Label2Click(); };
  window.onConfigClick = [&config] { config.Label3Click(); };
  for (auto* afterEvent : {&credits.afterEvent, &config.afterEvent, &musicCredits.afterEvent})
    *afterEvent = [&clock] { clock.pump(); };
  vokt::LauncherWindow launcher(program.menu, &window);
  // Shown only for a feature without a picture of its own, so the loading never waits for it.
  program.menu.FallbackPicture = fallbackPicture.result();
  // The launcher and the dialogs grow with the main window's scene.
  window.onScaleChanged = [&] {
    launcher.setScale(window.scale(), window.sceneOrigin());
    for (QWidget* dialog : std::initializer_list<QWidget*>{&credits, &config, &musicCredits})
      vokt::scaleWindow(*dialog, window.scale());
  };
  window.onScaleChanged();
  launcher.afterEvent = [&clock] { clock.pump(); };
  window.setLauncher(&launcher);
  // Less motion: the launcher appears over the picture without its cross-fade.
  if (program.menu.ReducedMotion) launcher.setFadeDurationMs(0);
  ports.setLauncher(&launcher);

  // For the frame benchmark: once a second, how many stage frames have reached the window (and
  // at what time, and how many frames have ticked).
  QTimer frameLog;
  if (qEnvironmentVariableIsSet("VOKT_FRAME_LOG")) {
    QObject::connect(&frameLog, &QTimer::timeout, [&] {
      std::printf("stage_paints %d %lld %lld\n", window.stage()->paintCount(),
                  static_cast<long long>(clock.elapsedUs()),
                  static_cast<long long>(scheduler.framesTicked()));
      std::fflush(stdout);
    });
    frameLog.start(1000);
  }
  vokt::WindowHandOver handOver(program, splash, window, clock);
  auto afterAdvance = [&] {
    if (program.ended) {
      QApplication::quit();
      return;
    }
    window.sync();
    handOver.afterAdvance();
  };
  clock.afterAdvance = afterAdvance;
  clock.mayAdvance = [&errors] { return !errors.showing(); };
  window.afterEvent = [&clock] { clock.pump(); };
  splash.onPictureClick = [&] {
    program.Image1Click();
    clock.pump();
  };
  splash.onClose = [&] {
    program.SplashFormClose();
    clock.pump();
  };
  // Closed while the program was loading: it ends now.
  if (splash.closedEarly()) splash.onClose();

  handOver.start(line.fullScreen);
  // The movie module loads on another core once the menu is up, not at the first movie; the
  // text panel is made then too, not at the first feature.
  QTimer::singleShot(2000, &window, [&window] {
    (void)QtConcurrent::run(&vokt::preloadMovieDecoder);
    (void)window.textPanel();
  });
  // Watched for an editor: the disc is read again once the writes of a save have settled, and
  // the check's word on the change goes to standard error (the check runs beside the menu).
  std::unique_ptr<vokt::DiscWatcher> watcher;
  QStringList report;  // the check's last word, printed whole at first
  QFutureWatcher<QStringList> checking;
  bool checkAgain = false;
  const auto check = [&] {
    if (checking.isRunning()) {
      checkAgain = true;
      return;
    }
    checking.setFuture(QtConcurrent::run(&vokt::checkReport, root));
  };
  if (line.watch) {
    watcher = std::make_unique<vokt::DiscWatcher>(root, scheduler);
    QObject::connect(&checking, &QFutureWatcher<QStringList>::finished, [&] {
      const QStringList after = checking.result();
      vokt::printReportChange(report, after, stderr);
      report = after;
      if (checkAgain) {
        checkAgain = false;
        check();
      }
    });
    watcher->onSettled = [&] {
      check();  // first: an error of the reload holds its message box up
      program.reloadDisc();
    };
    check();
  }
  QApplication::setQuitOnLastWindowClosed(false);
  return QApplication::exec();
}

}  // namespace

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
  return runMenu(argc, argv, line);
}
