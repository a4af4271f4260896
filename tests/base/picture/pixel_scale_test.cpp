// SPDX-License-Identifier: GPL-3.0-or-later
// Enlarging a picture by a whole factor: every pixel a sharp square, alpha included.
#include "base/picture/pixel_scale.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vokt
