// SPDX-License-Identifier: GPL-3.0-or-later
// The picture decoder on any bytes: a picture or a refusal, never a crash or a read past the
// input; no picture larger than the decoder allows, and every decoded byte given back to the
// budget once the picture is gone.
#include <cstddef>
#include <cstdint>

#include "base/picture/bitmap.h"
#include "support/fuzz_disc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokt;
  {
    BitmapFailure failure = BitmapFailure::None;
    const QImage image =
        decodeBitmap(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), &failure);
    if (image.isNull() != (failure != BitmapFailure::None)) fuzz::fail("a failure that is no failure");
    if (!image.isNull()) {
      if (image.width() > kMaxBitmapSide || image.height() > kMaxBitmapSide)
        fuzz::fail("a picture too large");
      if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        fuzz::fail("a picture in an unexpected format");
      if (decodedPictureBytes() != qsizetype(image.width()) * image.height() * 4)
        fuzz::fail("the budget counts the picture wrongly");
      // Every pixel is there to be read (the sanitizer sees a read of unset or freed memory).
      volatile QRgb sum = 0;
      for (int y = 0; y < image.height(); ++y) sum = sum + image.pixel(image.width() - 1, y);
    }
  }
  if (decodedPictureBytes() != 0) fuzz::fail("decoded bytes still counted after the picture is gone");
  return 0;
}
