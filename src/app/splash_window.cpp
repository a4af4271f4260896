// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/splash_window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPainter>
#include <QResource>
#include <QTimer>

#include "app/splash_picture.h"
#include "base/picture/pixel_scale.h"
#include "platform/screen/click_filter.h"
#include "program/program.h"

namespace vokt {

namespace {

// The picture, painted straight from where it is kept (the program's own carried pixels are
// never copied).
class PictureView : public QWidget {
 public:
  PictureView(QImage picture, std::function<void()> painted, QWidget* parent)
      : QWidget(parent), picture_(std::move(picture)), painted_(std::move(painted)) {
    setObjectName(QStringLiteral("picture"));
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.drawImage(event->rect(), picture_, event->rect());
    painted_();
  }

 private:
  QImage picture_;
  std::function<void()> painted_;
};

}  // namespace

QImage SplashWindow::picture() {
  // Carried in the program when it was built, and used where it lies; drawn now only if the
  // build left it out.
  const QResource carried(QStringLiteral(":/splash/picture.rgb32"));
  if (carried.isValid() && carried.compressionAlgorithm() == QResource::NoCompression &&
      carried.size() == qint64(kSplashPictureWidth) * kSplashPictureHeight * 4 &&
      reinterpret_cast<quintptr>(carried.data()) % alignof(quint32) == 0)
    return QImage(carried.data(), kSplashPictureWidth, kSplashPictureHeight, kSplashPictureWidth * 4,
                  QImage::Format_RGB32);
  const QImage image = carried.isValid() ? splashPictureFromPixels(carried.uncompressedData()) : QImage();
  return image.isNull() ? drawSplashPicture() : image;
}

SplashWindow::SplashWindow(QImage picture, int scale) {
  setWindowTitle(QStringLiteral("Loading... please wait."));
  // A splash screen, so the task bar shows the program once, by its main window.
  setWindowFlags(Qt::SplashScreen | Qt::WindowStaysOnTopHint);
  setFixedSize(Program::kClientWidth * scale, Program::kClientHeight * scale);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x5E, 0x5E, 0x5E));
  setPalette(pal);
  picture = enlarged(picture, scale);
  auto* image = new PictureView(
      std::move(picture),
      [this] {
        if (painted_) return;
        painted_ = true;
        emit painted();
      },
      this);
  image->setGeometry(-2 * scale, scale, 640 * scale, 480 * scale);
  ClickFilter::onClick(image, [this] {
    if (onPictureClick) onPictureClick();
  });
}

bool SplashWindow::waitUntilPainted(int timeoutMs) {
  if (painted_) return true;
  QEventLoop wait;
  connect(this, &SplashWindow::painted, &wait, &QEventLoop::quit);
  QTimer::singleShot(timeoutMs, &wait, &QEventLoop::quit);
  wait.exec(QEventLoop::ExcludeUserInputEvents);
  return painted_;
}

void SplashWindow::closeEvent(QCloseEvent* event) {
  if (onClose)
    onClose();
  else
    closedEarly_ = true;
  event->accept();
}

void SplashWindow::release() {
  hide();
  destroy();
}

}  // namespace vokt
