#include "platform/image_list.h"

namespace vokt {

void ImageItem::keyFromCorner() {
  key_ = picture_.isNull() ? 0 : (picture_.pixel(0, 0) & 0xFFFFFFu);
}

void ImageItem::restore() {
  ++version_;
  runs_.clear();
  rowRuns_.assign(1, 0);
  if (picture_.isNull()) {
    drawable_ = QImage();
    return;
  }
  // A picture's own alpha plays no part: the drawing areas copy colours, and a keyed copy
  // decides by colour alone. Going through RGB32 drops alpha without touching the colours;
  // converting an ARGB picture straight to premultiplied would scale them (a key-coloured
  // pixel with alpha 0 would turn black and no longer match the key).
  const QImage opaque = picture_.convertToFormat(QImage::Format_RGB32);
  if (!transparent_) {
    drawable_ = opaque;
    return;
  }
  // One pass from the opaque picture: pixels of the key colour become fully transparent,
  // every other pixel is opaque (so already valid premultiplied data).
  const int width = opaque.width();
  const int height = opaque.height();
  QImage keyed(width, height, QImage::Format_ARGB32_Premultiplied);
  if (keyed.isNull()) {
    drawable_ = QImage();
    return;
  }
  rowRuns_.reserve(std::size_t(height) + 1);
  for (int y = 0; y < height; ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(opaque.constScanLine(y));
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    int runStart = -1;
    for (int x = 0; x < width; ++x) {
      const bool key = (from[x] & 0xFFFFFFu) == key_;
      line[x] = key ? 0u : (from[x] | 0xFF000000u);
      if (!key && runStart < 0) runStart = x;
      if (key && runStart >= 0) {
        runs_.push_back({runStart, x - runStart});
        runStart = -1;
      }
    }
    if (runStart >= 0) runs_.push_back({runStart, width - runStart});
    rowRuns_.push_back(runs_.size());
  }
  drawable_ = keyed;
}

PictureList::PictureList(int count, bool transparent, QRgb key) : items_(std::size_t(count > 0 ? count : 0)) {
  for (ImageItem& item : items_) {
    item.setTransparent(transparent);
    item.setKey(key);
  }
}

}  // namespace vokt
