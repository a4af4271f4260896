// SPDX-License-Identifier: GPL-3.0-or-later
// Enlarging a picture by a whole factor: every pixel a sharp square, alpha included.
#include "base/picture/pixel_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace vokt {
namespace {

TEST(PixelScale, EnlargedMakesEveryPixelASquare) {
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
    QImage picture(5, 3, format);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        picture.setPixel(x, y, qPremultiply(qRgba(40 * x, 80 * y, 200 - 30 * x, 255 - 60 * (x + y) % 256)));
    // At 1 the picture itself, not a copy.
    EXPECT_EQ(enlarged(picture, 1).constBits(), picture.constBits());
    for (const int factor : {2, 3}) {
      const QImage shown = enlarged(picture, factor);
      ASSERT_EQ(shown.size(), picture.size() * factor);
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
          ASSERT_EQ(shown.pixel(x, y), picture.pixel(x / factor, y / factor))
              << format << " x" << factor << " at " << x << ", " << y;
    }
  }
}

// A box copied larger at every factor, cut by `within` at edges that fall inside a square: the
// target holds the source's squares there and nothing else of it is touched.
TEST(PixelScale, CopyEnlargedCutsSquaresAtAnyEdge) {
  QImage source(23, 17, QImage::Format_RGB32);
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) source.setPixel(x, y, qRgb(11 * x, 15 * y, 7 * (x + y)));
  const QPoint to(5, 3);
  const struct {
    QRect from;
    QRect within;  // target pixels
  } boxes[] = {
      {QRect(0, 0, 23, 17), QRect(0, 0, 200, 200)},  // the whole picture
      {QRect(3, 2, 9, 7), QRect(0, 0, 200, 200)},    // a box of it
      {QRect(3, 2, 9, 7), QRect(9, 8, 21, 13)},      // cut inside squares on every side
      {QRect(4, 1, 1, 1), QRect(0, 0, 200, 200)},    // one pixel
      {QRect(5, 5, 8, 8), QRect(16, 18, 1, 1)},      // one target pixel of a square
      {QRect(20, 15, 9, 9), QRect(0, 0, 200, 200)},  // reaching past the source
  };
  for (const int factor : {1, 2, 3, 4, 5, 7}) {
    for (const auto& b : boxes) {
      QImage target(23 * factor + 10, 17 * factor + 10, QImage::Format_RGB32);
      target.fill(0xFF010203u);
      copyEnlarged(source, b.from, target, to, factor, b.within);
      const QRect shown = shownRect(b.from & source.rect(), factor).translated(to) & b.within;
      int wrong = 0;
      for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
          const QRgb want = shown.contains(QPoint(x, y))
                                ? source.pixel((x - to.x()) / factor, (y - to.y()) / factor)
                                : 0xFF010203u;
          wrong += target.pixel(x, y) != want;
        }
      EXPECT_EQ(wrong, 0) << "x" << factor << " box " << b.from.x() << "," << b.from.y() << " within "
                          << b.within.x() << "," << b.within.y() << " " << b.within.width() << "x"
                          << b.within.height();
    }
  }
}

// A row spread larger from any pixel of the larger row on, for any count, onto one line or
// several: every line the same, nothing past the count written.
TEST(PixelScale, SpreadRowsStartAndEndInsideASquare) {
  QRgb in[24];
  for (int i = 0; i < 24; ++i) in[i] = QRgb(i + 1);
  constexpr int kStride = 200;
  for (const int factor : {1, 2, 3, 4, 6})
    for (const int lines : {1, 2, 3})
      for (int skip = 0; skip < 2 * factor + 1; ++skip)
        for (int count = 0; skip + count <= 24 * factor && count < kStride; count += 1 + count / 5) {
          std::vector<QRgb> out(std::size_t(kStride * 4), 0xEEu);
          spreadRows(in, skip, factor, out.data(), count, kStride, lines);
          for (int l = 0; l < 4; ++l)
            for (int i = 0; i < kStride; ++i)
              ASSERT_EQ(out[std::size_t(l * kStride + i)],
                        l < lines && i < count ? in[(skip + i) / factor] : 0xEEu)
                  << "x" << factor << " lines " << lines << " skip " << skip << " count " << count << " line "
                  << l << " at " << i;
        }
}

}  // namespace
}  // namespace vokt
