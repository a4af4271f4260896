// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/splash_window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPainter>
#include <QResource>
#include <QTimer>
#include <algorithm>

#include "app/splash_picture.h"
#include "base/picture/pixel_scale.h"
#include "platform/screen/click_filter.h"
#include "program/program.h"

namespace vokt {

namespace {

// The picture, painted from its runs a few rows at a time: the splash holds no picture's
// worth of pixels of its own, whatever the factor it is shown at.
class PictureView : public QWidget {
 public:
  PictureView(SplashPicture picture, int scale, std::function<void()> painted, QWidget* parent)
      : QWidget(parent), picture_(std::move(picture)), scale_(scale), painted_(std::move(painted)) {
    setObjectName(QStringLiteral("picture"));
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    constexpr int kRows = 16;
    QPainter painter(this);
    if (picture_.isNull()) {
      painter.fillRect(event->rect(), Qt::black);
      painted_();
      return;
    }
    // Each pixel becomes a square of whole screen pixels, copied, never blended.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect whole(0, 0, kSplashPictureWidth, kSplashPictureHeight);
    QImage strip;
    for (const QRect& shown : event->region()) {
      const QRect box = pictureRect(shown, scale_) & whole;
      if (box.isEmpty()) continue;
      if (strip.width() < box.width()) strip = QImage(box.width(), kRows, QImage::Format_RGB32);
      for (int top = box.top(); top <= box.bottom(); top += kRows) {
        const int rows = std::min(kRows, box.bottom() + 1 - top);
        for (int i = 0; i < rows; ++i)
          picture_.readRow(top + i, box.left(), box.right() + 1, reinterpret_cast<QRgb*>(strip.scanLine(i)));
        const QRect part(box.left(), top, box.width(), rows);
        painter.drawImage(shownRect(part, scale_), strip, QRect(0, 0, box.width(), rows));
      }
    }
    painted_();
  }

 private:
  SplashPicture picture_;
  int scale_;
  std::function<void()> painted_;
};

}  // namespace

SplashPicture SplashWindow::picture() {
  // Carried in the program when it was built, and read where it lies; drawn now only if the
  // build left it out.
  const QResource carried(QStringLiteral(":/splash/picture.runs"));
  if (carried.isValid()) {
    const auto* bytes = reinterpret_cast<const char*>(carried.data());
    const QByteArray runs = carried.compressionAlgorithm() == QResource::NoCompression
                                ? QByteArray::fromRawData(bytes, qsizetype(carried.size()))
                                : carried.uncompressedData();
    const SplashPicture picture = SplashPicture::fromRuns(runs);
    if (!picture.isNull()) return picture;
  }
  return SplashPicture::fromRuns(splashPictureRuns(drawSplashPicture()));
}

SplashWindow::SplashWindow(SplashPicture picture, int scale) {
  setWindowTitle(QStringLiteral("Loading... please wait."));
  // A splash screen, so the task bar shows the program once, by its main window.
  setWindowFlags(Qt::SplashScreen | Qt::WindowStaysOnTopHint);
  setFixedSize(Program::kClientWidth * scale, Program::kClientHeight * scale);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x5E, 0x5E, 0x5E));
  setPalette(pal);
  auto* image = new PictureView(
      std::move(picture), scale,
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
