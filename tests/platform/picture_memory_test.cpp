#include "platform/picture_memory.h"

#include <gtest/gtest.h>

namespace vokt::test {
namespace {

// Pictures of every size (below and above the mapped ones) hold their pixels, rows without
// padding; a copy changed apart leaves the original as it was and outlives it; sizes that are
// not a picture's give none.
TEST(PictureMemory, NewPicturesHoldTheirPixelsAndCopiesStandApart) {
  for (const QSize size : {QSize(1, 1), QSize(63, 64), QSize(64, 64), QSize(640, 480), QSize(3, 5000)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    QImage picture = newPicture(size.width(), size.height(), QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(picture.size(), size);
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(picture.bytesPerLine(), size.width() * 4);
    for (int y = 0; y < size.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < size.width(); ++x) line[x] = 0xFF000000u | QRgb(x * 7 + y);
    }
    QImage copy = picture;
    copy.setPixel(0, 0, 0xFF123456u);
    EXPECT_EQ(picture.pixel(0, 0), 0xFF000000u);
    const QPoint last(size.width() - 1, size.height() - 1);
    picture = QImage();
    EXPECT_EQ(copy.pixel(0, 0), 0xFF123456u);
    if (last != QPoint(0, 0)) EXPECT_EQ(copy.pixel(last), 0xFF000000u | QRgb(last.x() * 7 + last.y()));
  }
  EXPECT_TRUE(newPicture(0, 10, QImage::Format_RGB32).isNull());
  EXPECT_TRUE(newPicture(10, -1, QImage::Format_RGB32).isNull());
  EXPECT_TRUE(newPicture(10, 10, QImage::Format_Indexed8).isNull());
  EXPECT_TRUE(newPicture(1 << 30, 1 << 30, QImage::Format_RGB32).isNull());
}

}  // namespace
}  // namespace vokt::test
