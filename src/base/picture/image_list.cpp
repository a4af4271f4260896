// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/picture/image_list.h"

#include <utility>

namespace vokt {

void ImageItem::setPicture(QImage picture) {
  picture_ = std::move(picture);
  keyedInPlace_ = false;
}

QImage ImageItem::picture() const {
  if (!keyedInPlace_) return picture_;
  // The drawable was made from the picture's own pixels: its transparent pixels were of the
  // colour it was keyed by, every other pixel is the picture's own.
  QImage original = drawable_.copy();
  original.reinterpretAsFormat(QImage::Format_RGB32);
  for (int y = 0; y < original.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(original.scanLine(y));
    for (int x = 0; x < original.width(); ++x)
      if (line[x] == 0) line[x] = 0xFF000000u | keyedBy_;
  }
  return original;
}

void ImageItem::keyFromCorner() {
  if (keyedInPlace_) {
    const QRgb corner = reinterpret_cast<const QRgb*>(drawable_.constScanLine(0))[0];
    key_ = corner == 0 ? keyedBy_ : (corner & 0xFFFFFFu);
    return;
  }
  key_ = picture_.isNull() ? 0 : (picture_.pixel(0, 0) & 0xFFFFFFu);
}

void ImageItem::restore() {
  // A picture keyed in its own pixels is given back first, to be keyed or copied anew.
  if (keyedInPlace_) setPicture(picture());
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
  if (!transparent_) {
    drawable_ = picture_.convertToFormat(QImage::Format_RGB32);
    return;
  }
  // One pass: pixels of the key colour become fully transparent, every other pixel opaque
  // (so already valid premultiplied data). Where the item holds the only copy of an RGB32
  // picture, as it does of one just loaded, the pass keys those very pixels: no second
  // picture's worth of memory is asked for and touched, and picture() gives the picture back.
  const bool inPlace = picture_.format() == QImage::Format_RGB32 && picture_.isDetached();
  QImage opaque;
  QImage keyed;
  if (inPlace) {
    keyed = std::exchange(picture_, QImage());
    keyed.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
  } else {
    opaque = picture_.convertToFormat(QImage::Format_RGB32);
    keyed = QImage(opaque.size(), QImage::Format_ARGB32_Premultiplied);
  }
  if (keyed.isNull()) {
    drawable_ = QImage();
    return;
  }
  const int width = keyed.width();
  const int height = keyed.height();
  rowRuns_.reserve(std::size_t(height) + 1);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    const auto* from = inPlace ? line : reinterpret_cast<const QRgb*>(opaque.constScanLine(y));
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
  drawable_ = std::move(keyed);
  keyedInPlace_ = inPlace;
  keyedBy_ = key_;
}

PictureList::PictureList(int count, bool transparent, QRgb key) : items_(std::size_t(count > 0 ? count : 0)) {
  for (ImageItem& item : items_) {
    item.setTransparent(transparent);
    item.setKey(key);
  }
}

}  // namespace vokt
