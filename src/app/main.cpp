// vokt: the cover disc's menu. Runs on the disc whose root is the current folder, or the
// folder named by the first argument.

#include <QApplication>
#include <QDir>
#include <QScreen>

#include "app/app_ports.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/splash_window.h"
#include "control/settings.h"
#include "launch/launcher_window.h"
#include "platform/live_clock.h"
#include "platform/message_box_sink.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vokt"));
  const QStringList args = QApplication::arguments();
  const QString root = args.size() > 1 ? args.at(1) : QDir::currentPath();

  vokt::MessageBoxSink errors(QStringLiteral("Vokt"));
  vokt::Scheduler scheduler;
  QFont textFont(QStringLiteral("DejaVu Sans"));
  textFont.setPixelSize(13);
  vokt::AppPorts ports(textFont, 519 - 8);
  vokt::Program program(root, vokt::settingsOverrides(root), scheduler, errors, ports);

  QScreen* screen = QGuiApplication::primaryScreen();
  const double refresh = screen ? screen->refreshRate() : 0.0;
  if (refresh >= 20.0 && refresh <= 500.0) scheduler.setFramePeriodUs(std::int64_t(1e6 / refresh));

  // The splash comes first and covers the loading.
  vokt::SplashWindow splash;
  const QRect screenRect = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  program.splashPos = screenRect.center() - QPoint(vokt::Program::kClientWidth / 2, vokt::Program::kClientHeight / 2);
  splash.setGeometry(QRect(program.splashPos, splash.size()));
  splash.show();
  QApplication::processEvents();

  program.createMainWindow();
  vokt::MainWindow window(program);
  vokt::LiveClock clock(scheduler);
  vokt::LauncherWindow launcher(program.menu, &window);
  launcher.afterEvent = [&clock] { clock.pump(); };
  ports.setLauncher(&launcher);

  auto afterAdvance = [&] {
    if (program.ended) {
      QApplication::quit();
      return;
    }
    window.sync();
    if (!program.splashVisible && splash.isVisible()) {
      // The main window takes the splash's place, in front and active, so the stage goes on
      // animating where no window manager would hand the focus on.
      splash.hide();
      window.raise();
      window.activateWindow();
    }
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

  QObject::connect(&app, &QGuiApplication::applicationStateChanged, &app, [&](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive)
      program.menu.guarded([&] { program.DXTimerActivate(); });
    else
      program.menu.guarded([&] { program.DXTimerDeactivate(); });
    clock.pump();
  });

  window.sync();
  window.show();
  splash.raise();
  splash.activateWindow();
  if (QGuiApplication::applicationState() == Qt::ApplicationActive) program.DXTimerActivate();
  clock.pump();
  QApplication::setQuitOnLastWindowClosed(false);
  return QApplication::exec();
}
