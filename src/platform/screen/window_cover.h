// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether other windows cover the whole of a window. On X11 the window asks the server to
// say when it becomes fully covered or shows again (visibility notices); a window the server
// keeps whole pixels of for a compositor is never told it is covered, and neither is one on
// any other display, so there it counts as shown.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <functional>

class QWidget;

namespace vokt {

class WindowCover : public QObject, public QAbstractNativeEventFilter {
 public:
  // `changed` is called when the window becomes covered or shows again.
  WindowCover(QWidget& window, std::function<void()> changed);
  ~WindowCover() override;

  // Asks the window system about the window as it is now; again after the window is made anew.
  void watch();
  bool covered() const { return covered_; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  QWidget& window_;
  std::function<void()> changed_;
  quintptr watched_ = 0;  // the native window asked about
  bool covered_ = false;
};

}  // namespace vokt
