// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/splash_picture.h"

#include <QLinearGradient>
#include <QPainter>

namespace vokt {

QImage drawSplashPicture() {
  QImage image(kSplashPictureWidth, kSplashPictureHeight, QImage::Format_RGB32);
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

// Rows of 32-bit pixels have no padding, so a picture's bytes are its rows one after another.
QByteArray splashPicturePixels(const QImage& picture) {
  const QImage rows = picture.convertToFormat(QImage::Format_RGB32);
  return QByteArray(reinterpret_cast<const char*>(rows.constBits()), rows.sizeInBytes());
}

QImage splashPictureFromPixels(const QByteArray& pixels) {
  if (pixels.size() != qsizetype(kSplashPictureWidth) * kSplashPictureHeight * 4) return QImage();
  return QImage(reinterpret_cast<const uchar*>(pixels.constData()), kSplashPictureWidth, kSplashPictureHeight,
                QImage::Format_RGB32)
      .copy();
}

}  // namespace vokt
