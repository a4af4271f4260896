// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/picture/pixel_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vokt {

int fittingScale(QSize picture, QSize screen) {
  if (picture.isEmpty()) return 1;
  return std::max(1, std::min(screen.width() / picture.width(), screen.height() / picture.height()));
}

QPoint picturePoint(QPointF shown, int scale) {
  return QPoint(int(std::floor(shown.x() / scale)), int(std::floor(shown.y() / scale)));
}

QRect shownRect(QRect picture, int scale) { return QRect(picture.topLeft() * scale, picture.size() * scale); }

QRect pictureRect(QRect shown, int scale) {
  const QPoint first = picturePoint(shown.topLeft(), scale);
  const QPoint last = picturePoint(shown.bottomRight(), scale);
  return QRect(first, last);
}

QRegion shownRegion(const QRegion& picture, int scale) {
  if (scale == 1) return picture;
  QRegion shown;
  for (const QRect& r : picture) shown += shownRect(r, scale);
  return shown;
}

QImage enlarged(const QImage& picture, int factor) {
  if (factor == 1) return picture;
  return picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void copyEnlarged(const QImage& source, QRect from, QImage& target, QPoint to, int factor, QRect within) {
  from &= source.rect();
  if (from.isEmpty() || factor < 1) return;
  const QRect shown = shownRect(from, factor).translated(to) & target.rect() & within;
  const std::size_t bytes = std::size_t(shown.width()) * sizeof(QRgb);
  std::vector<QRgb> squares(factor == 1 ? 0 : std::size_t(shown.width()));
  for (int y = shown.top(); y <= shown.bottom(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine((y - to.y()) / factor));
    QRgb* out = reinterpret_cast<QRgb*>(target.scanLine(y)) + shown.left();
    if (factor == 1) {
      std::memcpy(out, in + (shown.left() - to.x()), bytes);
      continue;
    }
    // A row of squares is made once and copied for each of its lines.
    if (y == shown.top() || (y - to.y()) % factor == 0)
      for (int x = 0; x < shown.width(); ++x)
        squares[std::size_t(x)] = in[(shown.left() + x - to.x()) / factor];
    std::memcpy(out, squares.data(), bytes);
  }
}

}  // namespace vokt
