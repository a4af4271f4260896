// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menu_session.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFutureWatcher>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/app_ports.h"
#include "app/command_line.h"
#include "app/controller_input.h"
#include "app/launcher/launcher_window.h"
#include "app/main_window.h"
#include "app/movie_panel.h"
#include "app/splash_window.h"
#include "app/window_hand_over.h"
#include "base/background_pool.h"
#include "base/picture/picture_prefetch.h"
#include "base/program_volume.h"
#include "control/settings.h"
#include "dialogs/config_dialog.h"
#include "dialogs/credits_dialog.h"
#include "dialogs/dialog_widgets.h"
#include "editor/editor_commands.h"
#include "platform/disc_watcher.h"
#include "platform/input/gamepads.h"
#include "platform/live_clock.h"
#include "platform/message_box_sink.h"
#include "platform/movie/movie_player.h"
#include "platform/screen/draw_area_widget.h"
#include "program/program.h"
#include "stage/stage_pictures.h"
#include "window/text_layout.h"

namespace vokt {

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

}  // namespace

int runMenuSession(const CommandLine& line) {
  const QString& root = line.disc;
  // The splash comes first. Its picture is carried in the program, so it shows before the
  // fonts are read; and the program waits (a little at most) until the window system has
  // mapped it and it has painted, as the work below would slow that down on a small machine.
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect screenRect = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // A factor too large for the screen is brought down to the largest that fits, and said so.
  QString scaleNote;
  const int scale = windowScaleThatFits(line.scale, QSize(Program::kClientWidth, Program::kClientHeight),
                                        screenRect.size(), &scaleNote);
  if (!scaleNote.isEmpty()) std::fprintf(stderr, "%s\n", scaleNote.toLocal8Bit().constData());
  SplashWindow splash(SplashWindow::picture(), scale);
  splash.setGeometry(
      QRect(screenRect.center() - QPoint(splash.width() / 2, splash.height() / 2), splash.size()));
  splash.show();
  splash.waitUntilPainted(100);

  // The stage's pictures decode while the splash covers the loading, on the other cores and
  // below the display's priority (not the feature pictures, which load when a feature is
  // chosen, nor the launcher's and the credits', read when first shown).
  PicturePrefetch prefetch;
  prefetch.start(root, {kEngineImages, kDatabaseImages}, stagePrefetchFilter(root));

  // The fonts are read and the picture of a feature without one is drawn, also below the
  // display's priority.
  BackgroundPool background;
  (void)background.run([] { return QFontMetrics(textPanelFont()).horizontalAdvance(QStringLiteral("Ag")); });
  QFuture<QImage> fallbackPicture = background.run(&fallbackFeaturePicture);

  MessageBoxSink errors(QStringLiteral("Vokt"));
  Scheduler scheduler;
  AppPorts ports;
  ports.setErrors(&errors);
  ports.setScheduler(&scheduler);
  // The program's volume, set by the settings dialog, applies to the movies as to the music.
  MoviePlayer moviePlayer(ports.volume());
  ports.setMoviePlayer(&moviePlayer);
  Program program(root, settingsOverrides(root), scheduler, errors, ports);
  program.disc.setPrefetch(&prefetch);
  ports.setDisc(&program.disc);
  program.splashPos = screenRect.center() - QPoint(Program::kClientWidth / 2, Program::kClientHeight / 2);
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
  MainWindow window(program);
  window.videoPanel()->setPlayer(&moviePlayer);
  window.setWindowScale(scale);
  LiveClock clock(scheduler);
  program.framesMayRest = true;
  // The side dialogs, created hidden: the credits, the settings, the music credits.
  const CreditsLinks links;
  CreditsDialog credits(program.menu, links, &window);
  credits.FormCreate();
  ConfigDialog config(program.menu, ports.volume(), &window);
  MusicCreditsWindow musicCredits(program.menu, links, &window);
  musicCredits.settingsDialog = &config;
  config.onMusicCredits = [&musicCredits] { musicCredits.open(); };
  window.onCreditsClick = [&credits] { credits.Label2Click(); };
  window.onConfigClick = [&config] { config.Label3Click(); };
  for (auto* afterEvent : {&credits.afterEvent, &config.afterEvent, &musicCredits.afterEvent})
    *afterEvent = [&clock] { clock.pump(); };
  LauncherWindow launcher(program.menu, &window);
  // Shown only for a feature without a picture of its own, so the loading never waits for it.
  program.menu.FallbackPicture = fallbackPicture.result();
  // The launcher and the dialogs grow with the main window's scene.
  window.onScaleChanged = [&] {
    launcher.setScale(window.scale(), window.sceneOrigin());
    for (QWidget* dialog : std::initializer_list<QWidget*>{&credits, &config, &musicCredits})
      scaleWindow(*dialog, window.scale());
  };
  window.onScaleChanged();
  launcher.afterEvent = [&clock] { clock.pump(); };
  window.setLauncher(&launcher);
  // Less motion: the launcher appears over the picture without its cross-fade.
  if (program.menu.ReducedMotion) launcher.setFadeDurationMs(0);
  ports.setLauncher(&launcher);
  // Game controllers drive the menu as the keys do; without SDL's controller part, nothing.
  vokt::Gamepads gamepads(scheduler);
  vokt::ControllerInput controller(program, gamepads, window, launcher);
  for (QWidget* dialog : std::initializer_list<QWidget*>{&credits, &config, &musicCredits})
    controller.addDialog(dialog);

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
  WindowHandOver handOver(program, splash, window, clock);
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

  // Controllers are read while the menu is active and its window not minimised: a started demo
  // or another program that has the focus gets the controller to itself. (Under a compositor
  // the window exists only from the hand-over, so its state is followed from then.)
  bool followingWindowState = false;
  handOver.afterActivation = [&] {
    gamepads.setActive(handOver.menuActive() && !window.isMinimized());
    QWindow* native = window.windowHandle();
    if (followingWindowState || !native) return;
    followingWindowState = true;
    QObject::connect(native, &QWindow::windowStateChanged, &handOver,
                     [&](Qt::WindowState) { handOver.afterActivation(); });
  };
  handOver.start(line.fullScreen);
  // The text panel is made once the menu is up, not at the first feature; the movie module
  // loads when a feature with a movie is chosen (AppPorts::prepareMovies).
  QTimer::singleShot(2000, &window, [&window] { (void)window.textPanel(); });
  // Watched for an editor: the disc is read again once the writes of a save have settled, and
  // the check's word on the change goes to standard error (the check runs beside the menu).
  std::unique_ptr<DiscWatcher> watcher;
  QStringList report;  // the check's last word, printed whole at first
  QFutureWatcher<QStringList> checking;
  bool checkAgain = false;
  const auto check = [&] {
    if (checking.isRunning()) {
      checkAgain = true;
      return;
    }
    checking.setFuture(QtConcurrent::run(&checkReport, root));
  };
  if (line.watch) {
    watcher = std::make_unique<DiscWatcher>(root, scheduler);
    QObject::connect(&checking, &QFutureWatcher<QStringList>::finished, [&] {
      const QStringList after = checking.result();
      printReportChange(report, after, stderr);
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

}  // namespace vokt
