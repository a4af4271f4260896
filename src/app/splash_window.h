// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loading splash: "Loading... please wait.", on top, centred, with its picture.

#include <QWidget>
#include <functional>

#include "app/splash_picture.h"

namespace vokt {

class SplashWindow : public QWidget {
  Q_OBJECT
 public:
  // Shown `scale` times its size, every pixel of the picture a sharp square.
  explicit SplashWindow(SplashPicture picture, int scale = 1);
  // A left click on the picture hands over to the main window.
  std::function<void()> onPictureClick;
  std::function<void()> onClose;

  // The picture supplied with the program, read where it lies in it; any thread.
  static SplashPicture picture();
  // Whether its picture has been painted yet (`painted` says when it first is).
  bool wasPainted() const { return painted_; }
  // Lets the window system's events through, not the user's, until the picture has been
  // painted or `timeoutMs` have passed; whether it has been painted.
  bool waitUntilPainted(int timeoutMs);
  // Whether it was closed before onClose was set.
  bool closedEarly() const { return closedEarly_; }
  // Hidden for good: lets go of its window and the window's pixels (a picture of the window's
  // size, kept by a hidden window for as long as it lives).
  void release();

 signals:
  void painted();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool painted_ = false;
  bool closedEarly_ = false;
};

}  // namespace vokt
