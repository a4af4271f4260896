/*
 * Maps between a picture's pixels and its enlargement by a whole factor: shown points go down by
 * floor division, and boxes and regions go up by multiplication.
 */
#include "platform/pixel_scale.h"

#include <algorithm>
#include <cmath>

namespace vokt {

int fittingScale(QSize picture, QSize screen) {
  if (picture.isEmpty()) return 1;
  // Takes the largest whole factor that fits both ways, never below 1: a 320x200 picture on a
  // 1024x768 screen gives min(3, 3) = 3.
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

}  // namespace vokt
