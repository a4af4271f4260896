#include "platform/image_list.h"

namespace vokt {

void ImageItem::keyFromCorner() {
  key_ = picture_.isNull() ? 0 : (picture_.pixel(0, 0) & 0xFFFFFFu);
}

void ImageItem::restore() {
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
  for (int y = 0; y < keyed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x)
      line[x] = (line[x] & 0xFFFFFFu) == key_ ? 0u : (line[x] | 0xFF000000u);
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
