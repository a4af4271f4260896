// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace vokt {

QImage drawAppIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn on a 64-unit canvas.
  p.scale(size / 64.0, size / 64.0);

  // The disc: silver with a cool sheen, an orange rim.
  QRadialGradient sheen(QPointF(24, 20), 44);
  sheen.setColorAt(0.0, QColor(250, 250, 255));
  sheen.setColorAt(0.45, QColor(190, 200, 220));
  sheen.setColorAt(0.7, QColor(150, 170, 205));
  sheen.setColorAt(1.0, QColor(105, 115, 150));
  p.setPen(QPen(QColor(255, 128, 0), 3));
  p.setBrush(sheen);
  p.drawEllipse(QRectF(3.5, 3.5, 57, 57));

  // Three thumbnails drifting across it.
  const QColor thumbs[3] = {QColor(40, 90, 200), QColor(250, 200, 30), QColor(40, 160, 90)};
  for (int i = 0; i < 3; ++i) {
    QRectF place(9 + i * 16, 13 + (i == 1 ? -3 : 2), 14, 18);
    p.setPen(QPen(QColor(30, 30, 40), 1));
    p.setBrush(thumbs[i]);
    p.drawRoundedRect(place, 2, 2);
  }

  // The hub and its hole.
  p.setPen(QPen(QColor(90, 90, 100), 1));
  p.setBrush(QColor(225, 228, 235));
  p.drawEllipse(QPointF(32, 42), 10, 10);
  p.setBrush(QColor(60, 60, 70));
  p.drawEllipse(QPointF(32, 42), 3.5, 3.5);

  // A play mark beside the hub.
  QPainterPath play;
  play.moveTo(44, 36);
  play.lineTo(53, 42);
  play.lineTo(44, 48);
  play.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 128, 0));
  p.drawPath(play);
  return image;
}

}  // namespace vokt
