#include "platform/draw_area.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/image_list.h"

namespace vokt {

DrawArea::DrawArea(int width, int height)
    : back_(width, height, QImage::Format_RGB32), front_(width, height, QImage::Format_RGB32) {
  back_.fill(0u);
  front_.fill(0u);
}

void DrawArea::fill(QRgb colour) { back_.fill(0xFF000000u | colour); }

namespace {

// The part of a w x h source at (x, y) that falls inside the destination.
struct Clip {
  int sx, sy, dx, dy, w, h;
};

// Worked in 64 bits: -x overflows for x = INT_MIN, and a sprite pushed far off the area
// must simply clip away.
bool clip(int x, int y, int w, int h, int dw, int dh, Clip& c) {
  const std::int64_t sx = std::max<std::int64_t>(0, -std::int64_t(x));
  const std::int64_t sy = std::max<std::int64_t>(0, -std::int64_t(y));
  const std::int64_t dx = std::max<std::int64_t>(0, x);
  const std::int64_t dy = std::max<std::int64_t>(0, y);
  const std::int64_t cw = std::min<std::int64_t>(w - sx, dw - dx);
  const std::int64_t ch = std::min<std::int64_t>(h - sy, dh - dy);
  if (cw <= 0 || ch <= 0) return false;
  c = Clip{int(sx), int(sy), int(dx), int(dy), int(cw), int(ch)};
  return true;
}

}  // namespace

void DrawArea::copy(const QImage& surface, int x, int y) {
  if (surface.isNull()) return;
  const QImage src = surface.format() == QImage::Format_RGB32 ? surface : surface.convertToFormat(QImage::Format_RGB32);
  Clip c;
  if (!clip(x, y, src.width(), src.height(), back_.width(), back_.height(), c)) return;
  for (int row = 0; row < c.h; ++row)
    std::memcpy(reinterpret_cast<QRgb*>(back_.scanLine(c.dy + row)) + c.dx,
                reinterpret_cast<const QRgb*>(src.constScanLine(c.sy + row)) + c.sx, std::size_t(c.w) * 4);
}

void DrawArea::draw(const ImageItem& item, int x, int y) {
  const QImage& src = item.drawable();
  if (src.isNull()) return;
  if (src.format() == QImage::Format_RGB32) {
    copy(src, x, y);
    return;
  }
  Clip c;
  if (!clip(x, y, src.width(), src.height(), back_.width(), back_.height(), c)) return;
  for (int row = 0; row < c.h; ++row) {
    QRgb* dst = reinterpret_cast<QRgb*>(back_.scanLine(c.dy + row)) + c.dx;
    const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(c.sy + row)) + c.sx;
    // Keyed pixels are alpha 0, all others alpha 255: a select, no blending. Written without
    // a branch so the compiler turns it into vector blends.
    for (int i = 0; i < c.w; ++i) {
      const QRgb keep = QRgb(0) - (s[i] >> 31);  // all ones where the pixel is opaque
      dst[i] = (s[i] & keep) | (dst[i] & ~keep);
    }
  }
}

void DrawArea::drawText(int x, int y, const QString& text, const QFont& font, QRgb colour) {
  QPainter painter(&back_);
  painter.setFont(font);
  painter.setPen(QColor::fromRgb(colour));
  const QFontMetrics metrics(font);
  painter.drawText(x, y + metrics.ascent(), text);
}

void DrawArea::present() {
  // The frame becomes the front picture; the next frame redraws the whole back buffer.
  std::swap(back_, front_);
  ++presents_;
  if (onPresent_) onPresent_(front_);
}

}  // namespace vokt
