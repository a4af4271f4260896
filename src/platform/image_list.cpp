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
  // Every pixel of RGB32 has alpha 255, so it is already valid premultiplied data.
  QImage keyed = opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Pixels of the key colour become fully transparent; every other pixel is opaque.
  rowRuns_.reserve(std::size_t(keyed.height()) + 1);
  for (int y = 0; y < keyed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    int runStart = -1;
    for (int x = 0; x < keyed.width(); ++x) {
      const bool key = (line[x] & 0xFFFFFFu) == key_;
      line[x] = key ? 0u : (line[x] | 0xFF000000u);
      if (!key && runStart < 0) runStart = x;
      if (key && runStart >= 0) {
        runs_.push_back({runStart, x - runStart});
        runStart = -1;
      }
    }
    if (runStart >= 0) runs_.push_back({runStart, keyed.width() - runStart});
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
