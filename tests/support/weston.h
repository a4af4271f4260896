// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Wayland compositor of the test's own: weston with its desktop shell, on the headless
// backend (no seat: no keyboard, no pointer) or on the x11 backend in an Xvfb of its own (a
// seat whose pointer and keyboard are the Xvfb's, moved and pressed with xdotool there, and
// the output shown in the Xvfb's root window). Its socket and runtime folder are private, so
// it never meets the desktop's compositor. A test runs its own program again as a client of it
// (see clientEnvironment()).

#include <xcb/xcb.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <memory>

namespace vokt::test {

class Weston {
 public:
  enum class Backend { Headless, OnXvfb };
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

  explicit Weston(Backend backend) {
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty()) {
      why_ = QStringLiteral("weston is not installed");
      return;
    }
    if (!runtime_.isValid()) {
      why_ = QStringLiteral("no runtime folder");
      return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QStringList arguments{QStringLiteral("--socket=") + kSocket, QStringLiteral("--idle-time=0"),
                          QStringLiteral("--no-config"), QStringLiteral("--width=%1").arg(kWidth),
                          QStringLiteral("--height=%1").arg(kHeight)};
    if (backend == Backend::Headless) {
      arguments << QStringLiteral("--backend=headless-backend.so");
    } else {
      if (!startXvfb()) return;
      env.insert(QStringLiteral("DISPLAY"), display_);
      // The pixman renderer, as on a machine without a graphics driver.
      arguments << QStringLiteral("--backend=x11-backend.so") << QStringLiteral("--use-pixman");
    }
    weston_.setProcessEnvironment(env);
    weston_.setProcessChannelMode(QProcess::MergedChannels);
    weston_.start(weston, arguments);
    weston_.waitForStarted();
    const QString socket = runtime_.filePath(kSocket);
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(socket) && waited.elapsed() < 15'000 && weston_.state() == QProcess::Running)
      QThread::msleep(20);
    if (!QFileInfo::exists(socket)) {
      weston_.waitForFinished(100);
      why_ = QStringLiteral("weston did not start: ") + QString::fromLocal8Bit(weston_.readAll());
      return;
    }
    // The desktop shell's own client (panel, background) comes up beside the first clients.
    QThread::msleep(500);
    started_ = true;
  }

  ~Weston() {
    for (QProcess* p : {&weston_, &xvfb_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(5000)) p->kill();
      p->waitForFinished();
    }
  }

  Weston(const Weston&) = delete;
  Weston& operator=(const Weston&) = delete;

  bool started() const { return started_; }
  // Why it did not start.
  QString why() const { return why_; }
  // The X display weston shows its output in and takes its seat's input from (OnXvfb only).
  QString xDisplay() const { return display_; }

  // What a client of it runs with: the compositor's socket, Qt's Wayland platform (also for the
  // tests' own main) and, on the Xvfb, the X display for xdotool and for reading the screen.
  QProcessEnvironment clientEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), kSocket);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("VOKT_TEST_PLATFORM"), QStringLiteral("wayland"));
    // Qt's own decorations, whatever the desktop running the tests prefers.
    env.remove(QStringLiteral("QT_WAYLAND_DISABLE_WINDOWDECORATION"));
    if (display_.isEmpty())
      env.remove(QStringLiteral("DISPLAY"));
    else
      env.insert(QStringLiteral("DISPLAY"), display_);
    return env;
  }

  // Runs this test program again as a client, on the tests `filter` names; its output, and
  // whether every one of them ran and passed.
  struct Run {
    QString output;
    bool passed = false;
  };
  Run runClient(const QString& program, const QString& filter, int timeoutMs = 120'000) const {
    QProcess client;
    client.setProcessEnvironment(clientEnvironment());
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(program, {QStringLiteral("--gtest_filter=") + filter});
    Run run;
    if (!client.waitForFinished(timeoutMs)) {
      client.kill();
      client.waitForFinished();
      run.output = QStringLiteral("the client did not finish: ");
    }
    run.output += QString::fromLocal8Bit(client.readAll());
    run.passed = client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0 &&
                 !run.output.contains(QLatin1String("[  SKIPPED ]")) &&
                 run.output.contains(QLatin1String("[  PASSED  ]"));
    return run;
  }

 private:
  static inline const QString kSocket = QStringLiteral("vokt-test-wayland");

  bool startXvfb() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
      why_ = QStringLiteral("Xvfb is not installed");
      return false;
    }
    // The server names a free display itself, on descriptor 3.
    const QString displayFile = runtime_.filePath(QStringLiteral("x-display"));
    xvfb_.start(QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("exec \"$1\" -displayfd 3 -screen 0 %1x%2x24 -nolisten tcp 3>\"$2\"")
                     .arg(kWidth)
                     .arg(kHeight),
                 QStringLiteral("sh"), xvfb, displayFile});
    QElapsedTimer waited;
    waited.start();
    QString number;
    while (number.isEmpty() && waited.elapsed() < 10'000) {
      QThread::msleep(20);
      QFile file(displayFile);
      if (file.open(QIODevice::ReadOnly)) number = QString::fromLatin1(file.readAll()).trimmed();
    }
    if (number.isEmpty()) {
      why_ = QStringLiteral("Xvfb did not start");
      return false;
    }
    display_ = QLatin1Char(':') + number;
    return true;
  }

  QTemporaryDir runtime_;
  QProcess xvfb_;
  QProcess weston_;
  QString display_;
  QString why_;
  bool started_ = false;
};

// What weston on the Xvfb shows, read back from the Xvfb's screen (its output fills it); for a
// client, whose DISPLAY names that Xvfb.
inline QImage grabXvfbScreen() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  QImage image;
  if (!xcb_connection_has_error(c)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_get_image_reply_t* reply =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                          screen->width_in_pixels, screen->height_in_pixels, ~0u),
                            nullptr);
    if (reply) {
      image = QImage(xcb_get_image_data(reply), screen->width_in_pixels, screen->height_in_pixels,
                     screen->width_in_pixels * 4, QImage::Format_RGB32)
                  .copy();
      std::free(reply);
    }
  }
  xcb_disconnect(c);
  return image;
}

}  // namespace vokt::test
