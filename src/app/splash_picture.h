// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The splash's picture: drawn once when the program is built (tools/make_splash) and carried
// in the program as runs of one colour, so the splash shows without waiting for the fonts and
// holds no picture's worth of pixels: it paints the rows it shows straight from the runs.

#include <QByteArray>
#include <QImage>
#include <QRgb>

namespace vokt {

inline constexpr int kSplashPictureWidth = 640;
inline constexpr int kSplashPictureHeight = 480;

// Draws the picture (needs the fonts, so a QGuiApplication); any thread.
QImage drawSplashPicture();

// The picture as the program carries it, in 32-bit little-endian words: for each row the byte
// offset of its runs from the start, and one more where the last row's runs end; then each
// row's runs, left to right, two words each: how many pixels, and their RGB32 colour.
QByteArray splashPictureRuns(const QImage& picture);

// The carried picture, read where it lies.
class SplashPicture {
 public:
  SplashPicture() = default;
  // Null when the runs are not a whole picture of the right size. Bytes from
  // QByteArray::fromRawData are read where they lie and must outlive every copy.
  static SplashPicture fromRuns(const QByteArray& runs);

  bool isNull() const { return runs_.isEmpty(); }
  const QByteArray& runs() const { return runs_; }
  // Pixels [left, right) of row y (both inside the picture) into out[0, right - left).
  void readRow(int y, int left, int right, QRgb* out) const;
  // The whole picture, RGB32 (null for a null one).
  QImage toImage() const;

 private:
  QByteArray runs_;
};

}  // namespace vokt
