#pragma once
// Image lists: items holding a picture, a transparent flag and a colour key. restore() builds
// the drawable once (premultiplied ARGB, key colour at alpha 0; plain RGB32 when opaque), so
// that a frame only blits.

#include <QImage>
#include <QRgb>
#include <vector>

namespace vokt {

class ImageItem {
 public:
  const QImage& picture() const { return picture_; }
  void setPicture(QImage picture) { picture_ = std::move(picture); }
  bool transparent() const { return transparent_; }
  void setTransparent(bool transparent) { transparent_ = transparent; }
  QRgb key() const { return key_; }  // 0xRRGGBB
  void setKey(QRgb key) { key_ = key & 0xFFFFFFu; }
  // The key colour of the picture's top-left pixel (black for an empty picture).
  void keyFromCorner();

  void restore();
  const QImage& drawable() const { return drawable_; }
  bool empty() const { return drawable_.isNull(); }

  int width() const { return picture_.width(); }
  int height() const { return picture_.height(); }

 private:
  QImage picture_;
  QImage drawable_;
  bool transparent_ = false;
  QRgb key_ = 0;
};

class PictureList {
 public:
  // Lists are created with a fixed number of items; items never move, so sprite records may
  // point at them for the whole run.
  explicit PictureList(int count, bool transparent = false, QRgb key = 0);
  int count() const { return int(items_.size()); }
  ImageItem& item(int i) { return items_.at(std::size_t(i)); }
  const ImageItem& item(int i) const { return items_.at(std::size_t(i)); }

 private:
  std::vector<ImageItem> items_;
};

}  // namespace vokt
