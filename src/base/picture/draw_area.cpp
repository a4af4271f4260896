// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/picture/draw_area.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "base/picture/image_list.h"
#include "base/picture/pixel_scale.h"

namespace vokt {

namespace {

// The part of a w x h source at (x, y) that falls inside `bounds`: from source (sx, sy) to
// target (dx, dy), w x h pixels.
struct Clip {
  int sx, sy, dx, dy, w, h;
};

// Worked in 64 bits: -x overflows for x = INT_MIN, and a sprite pushed far off the area must
// simply clip away.
bool clip(int x, int y, int w, int h, const QRect& bounds, Clip& c) {
  const std::int64_t left = std::max<std::int64_t>(x, bounds.left());
  const std::int64_t top = std::max<std::int64_t>(y, bounds.top());
  const std::int64_t right = std::min<std::int64_t>(std::int64_t(x) + w, std::int64_t(bounds.right()) + 1);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(y) + h, std::int64_t(bounds.bottom()) + 1);
  if (right <= left || bottom <= top) return false;
  c = Clip{int(left - x), int(top - y), int(left), int(top), int(right - left), int(bottom - top)};
  return true;
}

QRect boxOf(int x, int y, int w, int h, const QRect& area) {
  Clip c;
  return clip(x, y, w, h, area, c) ? QRect(c.dx, c.dy, c.w, c.h) : QRect();
}

QRgb* pixels(QImage& image, int x, int y) { return reinterpret_cast<QRgb*>(image.scanLine(y)) + x; }
const QRgb* pixels(const QImage& image, int x, int y) {
  return reinterpret_cast<const QRgb*>(image.constScanLine(y)) + x;
}

void fillRect(QImage& target, const QRect& r, QRgb colour) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    std::fill_n(pixels(target, r.left(), y), r.width(), 0xFF000000u | colour);
}

// The helpers below draw area pixel (x, y) at target pixel (x, y) - shift.

// `source` is RGB32.
void copyImage(QImage& target, QPoint shift, const QRect& bounds, const QImage& source, int x, int y) {
  Clip c;
  if (!clip(x, y, source.width(), source.height(), bounds, c)) return;
  for (int row = 0; row < c.h; ++row)
    std::memcpy(pixels(target, c.dx - shift.x(), c.dy - shift.y() + row), pixels(source, c.sx, c.sy + row),
                std::size_t(c.w) * 4);
}

// A keyed item copies only its opaque runs; an unkeyed one whole rows.
void drawItem(QImage& target, QPoint shift, const QRect& bounds, const ImageItem& item, int x, int y) {
  const QImage& source = item.drawable();
  if (source.isNull()) return;
  if (!item.keyed()) {
    copyImage(target, shift, bounds, source, x, y);
    return;
  }
  Clip c;
  if (!clip(x, y, source.width(), source.height(), bounds, c)) return;
  const int end = c.sx + c.w;
  for (int row = 0; row < c.h; ++row) {
    QRgb* to = pixels(target, c.dx - shift.x(), c.dy - shift.y() + row);
    const QRgb* from = pixels(source, 0, c.sy + row);
    for (const ImageItem::Run& run : item.runs(c.sy + row)) {
      if (run.start >= end) break;
      const int a = std::max(run.start, c.sx);
      const int b = std::min(run.start + run.length, end);
      if (a < b) std::memcpy(to + (a - c.sx), from + a, std::size_t(b - a) * 4);
    }
  }
}

// Takes [from, to) out of the stretches still to paint (sorted, apart), handing each piece
// taken to `paint`. Stretches before `next` end at or before `from`: a row's runs come left to
// right, so each starts where the last left off.
template <class Paint>
void cover(std::vector<std::pair<int, int>>& gaps, std::size_t& next, int from, int to, const Paint& paint) {
  std::size_t i = next;
  while (i < gaps.size() && gaps[i].second <= from) ++i;
  while (i < gaps.size() && gaps[i].first < to) {
    const auto [a, b] = gaps[i];
    paint(std::max(a, from), std::min(b, to));
    if (a < from && b > to) {  // split in two
      gaps[i].second = from;
      gaps.insert(gaps.begin() + std::ptrdiff_t(i) + 1, {to, b});
      ++i;
      break;
    }
    if (a < from) {
      gaps[i].second = from;
      ++i;
    } else if (b > to) {
      gaps[i].first = to;
      break;
    } else {
      gaps.erase(gaps.begin() + std::ptrdiff_t(i));
    }
  }
  next = i;
}

std::int64_t area(const QRect& r) { return std::int64_t(r.width()) * r.height(); }

// Boxes whose common bounding box costs little more than the two apart become one: fewer,
// larger pieces to compose and to hand to the window system.
constexpr std::int64_t kMergeSlack = 32 * 32;

void merge(std::vector<QRect>& rects) {
  for (std::size_t i = 0; i < rects.size(); ++i) {
    for (std::size_t j = i + 1; j < rects.size();) {
      const QRect both = rects[i] | rects[j];
      if (area(both) <= area(rects[i]) + area(rects[j]) + kMergeSlack) {
        rects[i] = both;
        rects.erase(rects.begin() + std::ptrdiff_t(j));
        j = i + 1;  // the grown box may now reach boxes already passed over
      } else {
        ++j;
      }
    }
  }
}

}  // namespace

DrawArea::DrawArea(int width, int height, Presenting presenting)
    : size_(width, height), presenting_(presenting), presented_(QRect(QPoint(0, 0), size_)) {
  if (presenting_ == Presenting::Flip) {
    front_ = QImage(width, height, QImage::Format_RGB32);
    front_.fill(0xFF000000u);
    back_ = QImage(width, height, QImage::Format_RGB32);
    back_.fill(0xFF000000u);
  } else {
    // Retained, the front picture is made when first asked for, whole: where the widget that
    // shows the area composes straight into the window's pixels, it never is.
    frontOnDemand_ = true;
    frontBehind_ = presented_;
  }
}

bool DrawArea::Op::sameAs(const Op& other) const {
  return kind == other.kind && x == other.x && y == other.y && colour == other.colour && item == other.item &&
         version == other.version && text == other.text && font == other.font;
}

void DrawArea::record(Op op) {
  if (presenting_ == Presenting::Flip) {
    paint(back_, op, op.box, QPoint());
    return;
  }
  // What cannot show is left out, so it neither composes nor counts as a change.
  if (!op.box.isEmpty()) pending_.push_back(std::move(op));
}

void DrawArea::fill(QRgb colour) {
  Op op;
  op.kind = Op::Fill;
  op.colour = colour & 0xFFFFFFu;
  op.box = QRect(QPoint(0, 0), size_);
  record(std::move(op));
}

void DrawArea::copy(const QImage& surface, int x, int y) {
  if (surface.isNull()) return;
  Op op;
  op.kind = Op::Copy;
  op.x = x;
  op.y = y;
  // The picture's own key tells a changed surface from the same one drawn again.
  op.version = std::uint64_t(surface.cacheKey());
  op.surface =
      surface.format() == QImage::Format_RGB32 ? surface : surface.convertToFormat(QImage::Format_RGB32);
  op.box = boxOf(x, y, surface.width(), surface.height(), QRect(QPoint(0, 0), size_));
  record(std::move(op));
}

void DrawArea::draw(const ImageItem& item, int x, int y) {
  if (item.empty()) return;
  Op op;
  op.kind = Op::Draw;
  op.x = x;
  op.y = y;
  op.item = &item;
  op.version = item.version();
  op.box = boxOf(x, y, item.drawable().width(), item.drawable().height(), QRect(QPoint(0, 0), size_));
  record(std::move(op));
}

void DrawArea::drawText(int x, int y, const QString& text, const QFont& font, QRgb colour) {
  Op op;
  op.kind = Op::Text;
  op.x = x;
  op.y = y;
  op.colour = colour & 0xFFFFFFu;
  op.text = text;
  op.font = font;
  // A text's reach is the font's business; it counts as touching the whole area.
  op.box = QRect(QPoint(0, 0), size_);
  record(std::move(op));
}

void DrawArea::paint(QImage& target, const Op& op, const QRect& bounds, QPoint shift) const {
  switch (op.kind) {
    case Op::Fill:
      fillRect(target, (bounds & op.box).translated(-shift), op.colour);
      break;
    case Op::Copy:
      copyImage(target, shift, bounds, op.surface, op.x, op.y);
      break;
    case Op::Draw:
      drawItem(target, shift, bounds, *op.item, op.x, op.y);
      break;
    case Op::Text: {
      QPainter painter(&target);
      painter.translate(-shift);
      painter.setClipRect(bounds);
      painter.setFont(*op.font);
      painter.setPen(QColor::fromRgb(op.colour));
      painter.drawText(op.x, op.y + QFontMetrics(*op.font).ascent(), op.text);
      break;
    }
  }
}

void DrawArea::beginFrame() { pending_.clear(); }

// Every call of one frame is compared with the call at the same place in the last frame. Where
// both are the same, that call painted the same pixels; where they differ (or one frame has
// no such call) the boxes of both are recomposed. A pixel outside every such box is covered by
// the same calls in the same order as before, so it keeps its colour.
std::vector<QRect> DrawArea::damage() const {
  std::vector<QRect> rects;
  const std::size_t n = std::max(shown_.size(), pending_.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Op* was = i < shown_.size() ? &shown_[i] : nullptr;
    const Op* is = i < pending_.size() ? &pending_[i] : nullptr;
    if (was && is && was->sameAs(*is)) continue;
    const QRect before = was ? was->box : QRect();
    const QRect after = is ? is->box : QRect();
    if (before.intersects(after)) {
      rects.push_back(before | after);
    } else {
      if (!before.isEmpty()) rects.push_back(before);
      if (!after.isEmpty()) rects.push_back(after);
    }
  }
  merge(rects);
  return rects;
}

void DrawArea::present() {
  if (presenting_ == Presenting::Flip) {
    std::swap(back_, front_);
    presented_ = QRegion(front_.rect());
    ++presents_;
    if (onPresent_) onPresent_();
    return;
  }
  const std::vector<QRect> rects = damage();
  std::swap(shown_, pending_);
  pending_.clear();
  presented_ = QRegion();
  if (rects.empty()) return;
  for (const QRect& r : rects) presented_ += r;
  if (frontOnDemand_) {
    frontBehind_ += presented_;
    // A region of many pieces costs more to keep than the whole area does to compose once.
    if (frontBehind_.rectCount() > 64) frontBehind_ = QRegion(QRect(QPoint(0, 0), size_));
  } else {
    for (const QRect& r : rects) compose(front_, r, QPoint());
  }
  ++presents_;
  if (onPresent_) onPresent_();
}

bool DrawArea::Op::opaque() const {
  switch (kind) {
    case Fill:
    case Copy:
      return true;
    case Draw:
      // Its picture as it is now, which may have been replaced since the call was recorded.
      return !item->keyed() && QRect(x, y, item->drawable().width(), item->drawable().height()).contains(box);
    case Text:
      return false;
  }
  return false;
}

// A box is composed row by row, each pixel from the call that shows there: the calls are
// taken front first, and each paints only the stretches of the row that no call in front of
// it painted (a keyed picture its opaque runs), until the row is whole. Nothing is painted
// and then painted over, and what no call paints is black.
bool DrawArea::findLayers(const QRect& box) const {
  layers_.clear();
  for (auto op = shown_.rbegin(); op != shown_.rend(); ++op) {
    if (!op->box.intersects(box)) continue;
    Layer layer;
    layer.box = op->box;
    switch (op->kind) {
      case Op::Text:
        return false;
      case Op::Fill:
        layer.colour = 0xFF000000u | op->colour;
        break;
      case Op::Copy:
      case Op::Draw: {
        // A drawn item's picture as it is now, which may have been replaced since the call.
        const QImage& picture = op->kind == Op::Copy ? op->surface : op->item->drawable();
        layer.bits = picture.constBits();
        layer.stride = picture.bytesPerLine() / 4;
        layer.x = op->x;
        layer.y = op->y;
        layer.width = picture.width();
        layer.height = picture.height();
        if (op->kind == Op::Draw && op->item->keyed()) layer.keyed = op->item;
        if (!layer.bits) continue;
        break;
      }
    }
    layers_.push_back(layer);
    if (op->opaque() && op->box.contains(box)) break;  // nothing under it shows
  }
  return true;
}

void DrawArea::composeRow(int y, int left, int right, QRgb* out) const {
  auto& gaps = gaps_;
  gaps.assign(1, {left, right});
  for (const Layer& layer : layers_) {
    if (y < layer.box.top() || y > layer.box.bottom()) continue;
    int from = std::max(left, layer.box.left());
    int to = std::min(right, layer.box.right() + 1);
    std::size_t next = 0;
    if (!layer.bits) {
      if (from < to)
        cover(gaps, next, from, to,
              [&](int a, int b) { std::fill(out + (a - left), out + (b - left), layer.colour); });
    } else {
      const std::int64_t row = std::int64_t(y) - layer.y;
      if (row < 0 || row >= layer.height) continue;
      from = int(std::max<std::int64_t>(from, layer.x));
      to = int(std::min<std::int64_t>(to, std::int64_t(layer.x) + layer.width));
      if (from >= to) continue;
      const QRgb* line = reinterpret_cast<const QRgb*>(layer.bits) + row * layer.stride;
      auto copy = [&](int a, int b) {
        std::memcpy(out + (a - left), line + (a - layer.x), std::size_t(b - a) * 4);
      };
      if (!layer.keyed) {
        cover(gaps, next, from, to, copy);
      } else {
        for (const ImageItem::Run& run : layer.keyed->runs(int(row))) {
          const int start = layer.x + run.start;
          if (start >= to || gaps.empty()) break;
          const int a = std::max(from, start);
          const int b = std::min(to, start + run.length);
          if (a < b) cover(gaps, next, a, b, copy);
        }
      }
    }
    if (gaps.empty()) return;
  }
  for (const auto& [a, b] : gaps) std::fill(out + (a - left), out + (b - left), 0xFF000000u);
}

void DrawArea::paintInOrder(QImage& target, const QRect& box, QPoint shift) const {
  fillRect(target, box.translated(-shift), 0);
  for (const Op& op : shown_)
    if (op.box.intersects(box)) paint(target, op, op.box & box, shift);
}

void DrawArea::compose(QImage& target, const QRect& box, QPoint shift) const {
  const QRect r = box & QRect(QPoint(0, 0), size_);
  if (r.isEmpty()) return;
  if (!findLayers(r)) {
    paintInOrder(target, r, shift);
    return;
  }
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  for (int y = r.top(); y <= r.bottom(); ++y)
    composeRow(y, r.left(), r.right() + 1,
               reinterpret_cast<QRgb*>(bits + qsizetype(y - shift.y()) * stride) + (r.left() - shift.x()));
}

void DrawArea::setFrontOnDemand(bool onDemand) {
  frontOnDemand_ = onDemand && presenting_ == Presenting::Retained;
  if (!frontOnDemand_) front();
}

const QImage& DrawArea::front() const {
  if (front_.isNull() && !size_.isEmpty()) {
    front_ = QImage(size_, QImage::Format_RGB32);
    frontBehind_ = QRegion(front_.rect());
  }
  if (!frontBehind_.isEmpty()) {
    for (const QRect& r : frontBehind_) compose(front_, r, QPoint());
    frontBehind_ = QRegion();
  }
  return front_;
}

void DrawArea::drawShown(QImage& target, QPoint at, int factor, const QRect& box, const QRect& within) const {
  const QRect r = box & QRect(QPoint(0, 0), size_);
  if (r.isEmpty() || factor < 1) return;
  if (presenting_ == Presenting::Flip) {
    copyEnlarged(front_, r, target, at, factor, within);
    return;
  }
  const QRect shown = shownRect(r, factor).translated(at) & target.rect() & within;
  if (shown.isEmpty()) return;
  if (!findLayers(r)) {
    // A text is painted over what lies under it: the box is painted aside, then copied.
    if (scratch_.width() < r.width() || scratch_.height() < r.height())
      scratch_ = QImage(std::max(r.width(), scratch_.width()), std::max(r.height(), scratch_.height()),
                        QImage::Format_RGB32);
    paintInOrder(scratch_, r, r.topLeft());
    copyEnlarged(scratch_, QRect(QPoint(0, 0), r.size()), target, at + r.topLeft() * factor, factor, within);
    return;
  }
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  auto line = [&](int y) { return reinterpret_cast<QRgb*>(bits + qsizetype(y) * stride) + shown.left(); };
  // The area's pixels that show: columns [left, right), and the rows of `shown`'s lines.
  const int left = (shown.left() - at.x()) / factor;
  const int right = (shown.right() - at.x()) / factor + 1;
  if (factor == 1) {
    for (int y = shown.top(); y <= shown.bottom(); ++y) composeRow(y - at.y(), left, right, line(y));
    return;
  }
  // A row of the area is composed once and spread onto all the lines of its squares that show.
  const qsizetype pixelStride = stride / qsizetype(sizeof(QRgb));
  const int skip = shown.left() - at.x() - left * factor;
  row_.resize(std::size_t(right - left));
  for (int y = shown.top(); y <= shown.bottom();) {
    const int areaRow = (y - at.y()) / factor;
    const int lines = std::min(at.y() + (areaRow + 1) * factor, shown.bottom() + 1) - y;
    composeRow(areaRow, left, right, row_.data());
    spreadRows(row_.data(), skip, factor, line(y), shown.width(), pixelStride, lines);
    y += lines;
  }
}

QImage DrawArea::recomposed() const {
  QImage image(size_, QImage::Format_RGB32);
  image.fill(0xFF000000u);
  for (const Op& op : shown_) paint(image, op, op.box, QPoint());
  return image;
}

}  // namespace vokt
