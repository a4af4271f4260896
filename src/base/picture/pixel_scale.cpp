// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/picture/pixel_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vokt {

// An empty picture gives 1 and so avoids dividing by zero. For example, a 320x200 picture on a
// 1920x1080 screen gives min(6, 5) = 5.
int fittingScale(QSize picture, QSize screen) {
  if (picture.isEmpty()) return 1;
  return std::max(1, std::min(screen.width() / picture.width(), screen.height() / picture.height()));
}

QPoint picturePoint(QPointF shown, int scale) {
  // Flooring, unlike int truncation, sends a point just left of or above the picture to -1, not 0.
  // For example, x = 5.5 at scale 2 gives 2.75, so pixel 2.
  return QPoint(int(std::floor(shown.x() / scale)), int(std::floor(shown.y() / scale)));
}

// For example, the box (1, 2, 3x4) at scale 2 shows as (2, 4, 6x8).
QRect shownRect(QRect picture, int scale) { return QRect(picture.topLeft() * scale, picture.size() * scale); }

QRect pictureRect(QRect shown, int scale) {
  const QPoint first = picturePoint(shown.topLeft(), scale);
  // QRect's bottomRight is inclusive, so the widget box (3,3)-(6,6) at scale 2 maps to pixels
  // (1,1)-(3,3), covering both partial squares.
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
  // FastTransformation picks the nearest pixel, so each square holds copies of one pixel and no
  // blended colours.
  return picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

namespace {

// One pixel's run of `n` on each of the lines.
inline void fillRun(QRgb* out, int n, QRgb colour, qsizetype stride, int lines) {
  for (int l = 0; l < lines; ++l) std::fill_n(out + l * stride, n, colour);
}

}  // namespace

void spreadRows(const QRgb* in, int skip, int factor, QRgb* out, int count, qsizetype stride, int lines) {
  if (count <= 0 || factor < 1 || lines < 1) return;
  if (factor == 1) {
    for (int l = 0; l < lines; ++l)
      std::memcpy(out + l * stride, in + skip, std::size_t(count) * sizeof(QRgb));
    return;
  }
  in += skip / factor;
  skip %= factor;
  QRgb* const end = out + count;
  if (skip > 0) {
    // The square cut by the left edge.
    const int first = std::min(factor - skip, count);
    fillRun(out, first, *in++, stride, lines);
    out += first;
  }
  if (factor == 2) {
#if defined(__SSE2__)
    // Four pixels become eight, stored on every line from one register pair.
    for (; end - out >= 8; out += 8, in += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
      // Unpacking a register with itself doubles each pixel: [a,b,c,d] becomes [a,a,b,b] and
      // [c,c,d,d].
      const __m128i low = _mm_unpacklo_epi32(v, v);
      const __m128i high = _mm_unpackhi_epi32(v, v);
      for (int l = 0; l < lines; ++l) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + l * stride), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + l * stride + 4), high);
      }
    }
#endif
    for (; end - out >= 2; out += 2, ++in)
      for (int l = 0; l < lines; ++l) out[l * stride] = out[l * stride + 1] = *in;
  } else {
    for (; end - out >= factor; out += factor) fillRun(out, factor, *in++, stride, lines);
  }
  // The square cut by the right edge.
  if (out < end) fillRun(out, int(end - out), *in, stride, lines);
}

void copyEnlarged(const QImage& source, QRect from, QImage& target, QPoint to, int factor, QRect within) {
  from &= source.rect();
  if (from.isEmpty() || factor < 1) return;
  const QRect shown = shownRect(from, factor).translated(to) & target.rect() & within;
  if (shown.isEmpty()) return;
  const qsizetype stride = target.bytesPerLine() / qsizetype(sizeof(QRgb));
  // Source pixel 0 lands at to.x, so this offset counts from the source row's start.
  const int skip = shown.left() - to.x();
  // Each row of the source is spread once onto all the lines of its squares that show.
  for (int y = shown.top(); y <= shown.bottom();) {
    const int row = (y - to.y()) / factor;
    const int lines = std::min(to.y() + (row + 1) * factor, shown.bottom() + 1) - y;
    spreadRows(reinterpret_cast<const QRgb*>(source.constScanLine(row)), skip, factor,
               reinterpret_cast<QRgb*>(target.scanLine(y)) + shown.left(), shown.width(), stride, lines);
    y += lines;
  }
}

}  // namespace vokt
