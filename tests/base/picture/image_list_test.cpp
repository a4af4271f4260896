// SPDX-License-Identifier: GPL-3.0-or-later
// Image items: restore() turns a picture into what a frame blits — keyed pixels at alpha 0,
// every other pixel opaque and unchanged.
#include "base/picture/image_list.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vokt {
namespace {

constexpr QRgb kFuchsia = 0xFF00FF;

// A 3 x 2 picture; the key colour sits at (0, 0) and (2, 1), its near misses beside it.
//   F  f' w
//   b  F- F
QImage keyPicture(QImage::Format format = QImage::Format_RGB32) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.setPixel(0, 0, 0xFF000000u | kFuchsia);
  image.setPixel(1, 0, 0xFFFE00FFu);  // one step off in red
  image.setPixel(2, 0, 0xFFFFFFFFu);
  image.setPixel(0, 1, 0xFF000000u);
  image.setPixel(1, 1, 0xFFFF00FEu);  // one step off in blue
  image.setPixel(2, 1, 0xFF000000u | kFuchsia);
  return image.convertToFormat(format);
}

QRgb raw(const QImage& image, int x, int y) {
  return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

TEST(ImageItem, RestoreKeysExactlyTheKeyColour) {
  ImageItem item;
  item.setPicture(keyPicture());
  item.setTransparent(true);
  item.setKey(kFuchsia);
  item.restore();
  const QImage& d = item.drawable();
  ASSERT_EQ(d.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(raw(d, 0, 0), 0u);
  EXPECT_EQ(raw(d, 2, 1), 0u);
  EXPECT_EQ(raw(d, 1, 0), 0xFFFE00FFu);
  EXPECT_EQ(raw(d, 2, 0), 0xFFFFFFFFu);
  EXPECT_EQ(raw(d, 0, 1), 0xFF000000u);
  EXPECT_EQ(raw(d, 1, 1), 0xFFFF00FEu);
}

// The picture's own alpha is ignored: a key-coloured pixel keys however transparent the file
// made it, and a half-transparent pixel is drawn with its colour, opaque.
TEST(ImageItem, RestoreIgnoresThePicturesAlpha) {
  QImage picture(2, 1, QImage::Format_ARGB32);
  picture.setPixel(0, 0, 0x00000000u | kFuchsia);
  picture.setPixel(1, 0, 0x40123456u);
  ImageItem item;
  item.setPicture(picture);
  item.setTransparent(true);
  item.setKey(kFuchsia);
  item.restore();
  EXPECT_EQ(raw(item.drawable(), 0, 0), 0u);
  EXPECT_EQ(raw(item.drawable(), 1, 0), 0xFF123456u);

  item.setTransparent(false);
  item.restore();
  EXPECT_EQ(item.drawable().format(), QImage::Format_RGB32);
  EXPECT_EQ(raw(item.drawable(), 0, 0), 0xFF000000u | kFuchsia);
  EXPECT_EQ(raw(item.drawable(), 1, 0), 0xFF123456u);
}

// Opaque items are copied as they are, key colour included, whatever the source format.
TEST(ImageItem, OpaqueItemCopiesEveryPixel) {
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_ARGB32}) {
    SCOPED_TRACE(int(format));
    ImageItem item;
    item.setPicture(keyPicture(format));
    item.setKey(kFuchsia);
    item.restore();
    ASSERT_EQ(item.drawable().format(), QImage::Format_RGB32);
    EXPECT_EQ(item.drawable(), keyPicture());
  }
}

TEST(ImageItem, KeyFromCorner) {
  ImageItem item;
  item.setPicture(keyPicture());
  item.setKey(0x123456);
  item.keyFromCorner();
  EXPECT_EQ(item.key(), kFuchsia);

  QImage indexed(2, 2, QImage::Format_Indexed8);
  indexed.setColorTable({0xFF010203u, 0xFFFFFFFFu});
  indexed.fill(1);
  indexed.setPixel(0, 0, 0);
  item.setPicture(indexed);
  item.keyFromCorner();
  EXPECT_EQ(item.key(), 0x010203u);

  item.setPicture(QImage());
  item.keyFromCorner();
  EXPECT_EQ(item.key(), 0u);
}

TEST(ImageItem, KeyDropsAnyAlphaGiven) {
  ImageItem item;
  item.setKey(0xFF00FF00u);
  EXPECT_EQ(item.key(), 0x00FF00u);
}

TEST(ImageItem, EmptyPictureRestoresToNothing) {
  ImageItem item;
  item.setPicture(keyPicture());
  item.restore();
  EXPECT_FALSE(item.empty());
  item.setPicture(QImage());
  item.restore();
  EXPECT_TRUE(item.empty());
}

// A key colour absent from the picture leaves every pixel opaque.
TEST(ImageItem, KeyNotInPictureKeysNothing) {
  ImageItem item;
  item.setPicture(keyPicture());
  item.setTransparent(true);
  item.setKey(0x00FF00);
  item.restore();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(raw(item.drawable(), x, y) >> 24, 0xFFu) << x << "," << y;
}

// An item holding the only copy of its picture keys those very pixels; one sharing it keys a
// copy and leaves the other holder's pixels alone. Both draw alike, give the picture back as
// it was set, and key or copy it anew from there.
TEST(ImageItem, KeysInItsOwnPixelsOnlyWhenItHoldsTheOnlyCopy) {
  const QImage kept = keyPicture();
  QImage own = keyPicture();
  const uchar* ownPixels = own.constBits();
  ImageItem shared;
  ImageItem sole;
  shared.setPicture(kept);
  sole.setPicture(std::move(own));
  for (ImageItem* item : {&shared, &sole}) {
    item->setTransparent(true);
    item->setKey(kFuchsia);
    item->restore();
  }
  EXPECT_EQ(kept, keyPicture());
  EXPECT_EQ(sole.drawable().constBits(), ownPixels);
  EXPECT_NE(shared.drawable().constBits(), kept.constBits());
  EXPECT_EQ(sole.drawable(), shared.drawable());
  for (int row = 0; row < 2; ++row) {
    const auto a = sole.runs(row);
    const auto b = shared.runs(row);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].start, b[i].start);
      EXPECT_EQ(a[i].length, b[i].length);
    }
  }
  EXPECT_EQ(sole.picture(), keyPicture());
  EXPECT_EQ(shared.picture(), keyPicture());
  EXPECT_EQ(sole.width(), 3);
  EXPECT_EQ(sole.height(), 2);

  sole.setKey(0);
  sole.keyFromCorner();
  EXPECT_EQ(sole.key(), kFuchsia);
  sole.setKey(0xFFFFFF);
  sole.restore();
  EXPECT_EQ(raw(sole.drawable(), 0, 0), 0xFF000000u | kFuchsia);
  EXPECT_EQ(raw(sole.drawable(), 2, 0), 0u);
  sole.setTransparent(false);
  sole.restore();
  EXPECT_EQ(sole.drawable(), keyPicture());
  EXPECT_EQ(sole.picture(), keyPicture());
}

TEST(PictureList, ItemsStartWithTheListsTransparencyAndKey) {
  PictureList list(3, true, 0xFFFFFFFFu);
  ASSERT_EQ(list.count(), 3);
  const ImageItem* first = &list.item(0);
  for (int i = 0; i < list.count(); ++i) {
    EXPECT_TRUE(list.item(i).transparent());
    EXPECT_EQ(list.item(i).key(), 0xFFFFFFu);
    EXPECT_TRUE(list.item(i).empty());
  }
  // Sprite records keep pointers to items: filling an item moves nothing.
  list.item(2).setPicture(keyPicture());
  list.item(2).restore();
  EXPECT_EQ(first, &list.item(0));
  EXPECT_THROW(list.item(3), std::out_of_range);
  EXPECT_THROW(list.item(-1), std::out_of_range);
  EXPECT_EQ(PictureList(-2).count(), 0);
}

}  // namespace
}  // namespace vokt
