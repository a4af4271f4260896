// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Image lists: items holding a picture, a transparent flag and a colour key. restore() builds
// the drawable once (premultiplied ARGB, key colour at alpha 0; plain RGB32 when opaque) and
// the opaque runs of its rows, so that a frame only copies.

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <span>
#include <vector>

namespace vokt {

class ImageItem {
 public:
  // The picture as it was set, whatever restore() made of it.
  QImage picture() const;
  void setPicture(QImage picture);
  bool transparent() const { return transparent_; }
  void setTransparent(bool transparent) { transparent_ = transparent; }
  QRgb key() const { return key_; }  // 0xRRGGBB
  void setKey(QRgb key) { key_ = key & 0xFFFFFFu; }
  // The key colour of the picture's top-left pixel (black for an empty picture).
  void keyFromCorner();

  void restore();
  const QImage& drawable() const { return drawable_; }
  bool empty() const { return drawable_.isNull(); }
  // True when the drawable has keyed pixels to leave out.
  bool keyed() const { return drawable_.format() != QImage::Format_RGB32; }

  // A stretch of opaque pixels in one row of a keyed drawable: a blit copies these and never
  // looks at a keyed pixel. Rows of an unkeyed drawable are copied whole and have no runs.
  struct Run {
    int start;
    int length;
  };
  std::span<const Run> runs(int row) const {
    return {runs_.data() + rowRuns_[std::size_t(row)], runs_.data() + rowRuns_[std::size_t(row) + 1]};
  }
  // Changes at every restore(), so a drawing area can tell a new picture in the same item.
  std::uint64_t version() const { return version_; }

  int width() const { return keyedInPlace_ ? drawable_.width() : picture_.width(); }
  int height() const { return keyedInPlace_ ? drawable_.height() : picture_.height(); }

 private:
  QImage picture_;  // null while the drawable holds the picture's own pixels, keyed
  QImage drawable_;
  std::vector<Run> runs_;
  std::vector<std::size_t> rowRuns_{0};  // row r's runs are [rowRuns_[r], rowRuns_[r + 1])
  bool transparent_ = false;
  QRgb key_ = 0;
  std::uint64_t version_ = 0;
  bool keyedInPlace_ = false;  // the drawable is the picture, keyed in its own pixels
  QRgb keyedBy_ = 0;           // by this colour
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
