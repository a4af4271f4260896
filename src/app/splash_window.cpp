#include "app/splash_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include "app/program.h"
#include "platform/click_filter.h"

namespace vokt {

QImage SplashWindow::picture() {
  QImage image(640, 480, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient sky(0, 0, 0, 480);
  sky.setColorAt(0, QColor(12, 18, 48));
  sky.setColorAt(0.6, QColor(70, 30, 90));
  sky.setColorAt(1, QColor(200, 90, 30));
  p.fillRect(image.rect(), sky);
  p.setPen(QPen(QColor(255, 160, 40), 2));
  for (int i = 0; i < 24; ++i) p.drawLine(0, 300 + i * i, 640, 300 + i * i);
  for (int i = -12; i <= 12; ++i) p.drawLine(320, 300, 320 + i * 80, 480);
  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(72);
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(20, 10, 0));
  p.drawText(QRect(4, 84, 640, 120), Qt::AlignCenter, QStringLiteral("VOKT"));
  p.setPen(QColor(255, 200, 60));
  p.drawText(QRect(0, 80, 640, 120), Qt::AlignCenter, QStringLiteral("VOKT"));
  QFont sub(QStringLiteral("DejaVu Sans"));
  sub.setPixelSize(22);
  sub.setBold(true);
  p.setFont(sub);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 190, 640, 40), Qt::AlignCenter, QStringLiteral("THE DISC"));
  sub.setPixelSize(14);
  sub.setBold(false);
  p.setFont(sub);
  p.drawText(QRect(0, 440, 640, 30), Qt::AlignCenter, QStringLiteral("Loading... please wait."));
  return image;
}

SplashWindow::SplashWindow(const QImage& picture, int scale) {
  setWindowTitle(QStringLiteral("Loading... please wait."));
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint);
  setFixedSize(Program::kClientWidth * scale, Program::kClientHeight * scale);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x5E, 0x5E, 0x5E));
  setPalette(pal);
  auto* image = new QLabel(this);
  image->setPixmap(QPixmap::fromImage(
      scale == 1 ? picture
                 : picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
  image->setGeometry(-2 * scale, scale, 640 * scale, 480 * scale);
  ClickFilter::onClick(image, [this] {
    if (onPictureClick) onPictureClick();
  });
}

void SplashWindow::closeEvent(QCloseEvent* event) {
  if (onClose) onClose();
  event->accept();
}

}  // namespace vokt
