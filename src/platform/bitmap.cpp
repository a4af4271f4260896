#include "platform/bitmap.h"

#include <QBuffer>
#include <QImageReader>
#include <QList>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/disc_path.h"
#include "platform/picture_prefetch.h"
#include "platform/error_report.h"

namespace vokt {

namespace {

// Everything is checked here before a pixel is decoded: Qt's BMP reader stops quietly on a short
// file and clamps runaway RLE runs, and hands back a half-filled picture as valid. A disc
// picture that is cut short or corrupt must instead fail loudly, so the checks below decide
// validity, and Qt decodes only the uncompressed formats of 1, 4, 8, 24 and 32 bits, which it
// gets right. Run-length and 16-bit pictures are decoded here.

constexpr qsizetype kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeader = 12;   // OS/2 1.x: 16-bit width and height, 3-byte palette
constexpr std::uint32_t kInfoHeader = 40;   // the common one
constexpr std::uint32_t kOs2v2Header = 64;  // read like the 40-byte header, as Qt does
constexpr std::uint32_t kV4Header = 108;    // adds the alpha mask and colour space
constexpr std::uint32_t kV5Header = 124;

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;

// No disc picture comes near this; it keeps a forged header from asking for gigabytes.
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 26;
constexpr int kMaxSide = 32768;

class Bytes {
 public:
  explicit Bytes(const QByteArray& bytes)
      : data_(reinterpret_cast<const std::uint8_t*>(bytes.constData())), size_(bytes.size()) {}
  qsizetype size() const { return size_; }
  bool has(std::int64_t offset, std::int64_t count) const {
    return offset >= 0 && count >= 0 && offset <= size_ && count <= size_ - offset;
  }
  std::uint8_t u8(qsizetype at) const { return data_[at]; }
  std::uint16_t u16(qsizetype at) const { return std::uint16_t(data_[at] | data_[at + 1] << 8); }
  std::uint32_t u32(qsizetype at) const {
    return std::uint32_t(data_[at]) | std::uint32_t(data_[at + 1]) << 8 | std::uint32_t(data_[at + 2]) << 16 |
           std::uint32_t(data_[at + 3]) << 24;
  }
  const std::uint8_t* at(qsizetype offset) const { return data_ + offset; }

 private:
  const std::uint8_t* data_;
  qsizetype size_;
};

struct Header {
  std::uint32_t headerSize = 0;
  int width = 0;
  int height = 0;  // always positive; topDown tells the row order
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = kRgb;
  int paletteSize = 0;          // entries the file really holds and pixels may use
  bool clampedPalette = false;  // the file declared more entries than its bit depth allows
  qsizetype paletteStart = 0;
  int paletteEntrySize = 4;
  qsizetype dataStart = 0;
  std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha for 16 bits per pixel
};

// Parses and checks the headers; false when the file cannot be a bitmap.
bool readHeader(const Bytes& b, Header& h) {
  if (!b.has(0, kFileHeaderSize + 4) || b.u8(0) != 'B' || b.u8(1) != 'M') return false;
  const std::uint32_t offBits = b.u32(10);
  h.headerSize = b.u32(kFileHeaderSize);
  const qsizetype info = kFileHeaderSize;
  std::int64_t rawHeight = 0;
  int planes = 0;
  if (h.headerSize == kCoreHeader) {
    if (!b.has(info, kCoreHeader)) return false;
    // Signed, as Qt reads them; a negative width is then refused below.
    h.width = std::int16_t(b.u16(info + 4));
    rawHeight = std::int16_t(b.u16(info + 6));
    planes = b.u16(info + 8);
    h.bitCount = b.u16(info + 10);
    h.compression = kRgb;
    h.paletteEntrySize = 3;
  } else if (h.headerSize == kInfoHeader || h.headerSize == kOs2v2Header || h.headerSize == kV4Header ||
             h.headerSize == kV5Header) {
    if (!b.has(info, h.headerSize)) return false;
    h.width = std::int32_t(b.u32(info + 4));
    rawHeight = std::int32_t(b.u32(info + 8));
    planes = b.u16(info + 12);
    h.bitCount = b.u16(info + 14);
    h.compression = b.u32(info + 16);
    h.paletteSize = int(std::min<std::uint32_t>(b.u32(info + 32), 0x10000));
  } else {
    return false;
  }
  if (planes != 1) return false;
  switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return false;
  }
  const bool compressionFits = h.compression == kRgb || (h.compression == kRle8 && h.bitCount == 8) ||
                               (h.compression == kRle4 && h.bitCount == 4) ||
                               (h.compression == kBitfields && (h.bitCount == 16 || h.bitCount == 32));
  if (!compressionFits) return false;
  // The old header has no 16-bit form.
  if (h.headerSize == kCoreHeader && h.bitCount == 16) return false;

  h.topDown = rawHeight < 0;
  const std::int64_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (h.width <= 0 || height <= 0 || h.width > kMaxSide || height > kMaxSide ||
      std::int64_t(h.width) * height > kMaxPixels)
    return false;
  h.height = int(height);
  // Run-length data is always stored bottom-up.
  if (h.topDown && (h.compression == kRle8 || h.compression == kRle4)) return false;

  // Bit-field masks follow a 40-byte header and are part of the larger ones.
  qsizetype tableEnd = info + h.headerSize;
  if (h.compression == kBitfields) {
    if (!b.has(info + kInfoHeader, 12)) return false;
    for (int i = 0; i < 3; ++i) h.masks[i] = b.u32(info + kInfoHeader + 4 * i);
    if (h.headerSize >= kV4Header) h.masks[3] = b.u32(info + kInfoHeader + 12);
    if (h.headerSize < kV4Header) tableEnd += 12;
  } else if (h.bitCount == 16) {
    h.masks[0] = 0x7C00;
    h.masks[1] = 0x03E0;
    h.masks[2] = 0x001F;
  }

  if (h.bitCount <= 8) {
    const int full = 1 << h.bitCount;
    if (h.paletteSize == 0) h.paletteSize = full;
    // Some writers declare more entries than the depth can index; the extra ones are unused,
    // and the pixels still start at the data offset.
    if (h.paletteSize > full) {
      h.paletteSize = full;
      h.clampedPalette = true;
    }
    h.paletteStart = tableEnd;
    if (!b.has(tableEnd, std::int64_t(h.paletteSize) * h.paletteEntrySize)) return false;
    tableEnd += qsizetype(h.paletteSize) * h.paletteEntrySize;
  }
  // A data offset pointing into the headers is ignored and the pixels are taken right after
  // them, as Qt does; one past the end of the file leaves no pixels.
  h.dataStart = offBits >= std::uint32_t(tableEnd) ? qsizetype(offBits) : tableEnd;
  return h.dataStart <= b.size();
}

qsizetype rowStride(const Header& h) { return qsizetype((std::int64_t(h.width) * h.bitCount + 31) / 32 * 4); }

// Uncompressed pixels must all be there; only the padding of the last row may be missing.
bool pixelsPresent(const Bytes& b, const Header& h) {
  const std::int64_t lastRow = (std::int64_t(h.width) * h.bitCount + 7) / 8;
  return b.has(h.dataStart, std::int64_t(rowStride(h)) * (h.height - 1) + lastRow);
}

// Every pixel of an uncompressed palette picture must name an entry of its palette.
bool indicesInPalette(const Bytes& b, const Header& h) {
  if (h.paletteSize >= (1 << h.bitCount)) return true;
  const qsizetype stride = rowStride(h);
  for (int y = 0; y < h.height; ++y) {
    const std::uint8_t* row = b.at(h.dataStart + stride * y);
    for (int x = 0; x < h.width; ++x) {
      int index = 0;
      if (h.bitCount == 8)
        index = row[x];
      else if (h.bitCount == 4)
        index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
      else
        index = (row[x / 8] >> (7 - x % 8)) & 1;
      if (index >= h.paletteSize) return false;
    }
  }
  return true;
}

// Decodes run-length data into palette indices; a null image unless every run stays inside its
// row, every jump inside the picture, every index inside the palette, and the data ends with
// the end-of-picture code (or with the end of the last row) before the file does. Qt's reader
// clamps bad runs instead of refusing them, and leaves the pixels a jump passes over
// uninitialised; here they are palette entry 0, every time.
QImage decodeRle(const Bytes& b, const Header& h) {
  const bool four = h.compression == kRle4;
  QImage image(h.width, h.height, QImage::Format_Indexed8);
  if (image.isNull()) return {};
  image.fill(0);
  QList<QRgb> palette;
  for (int i = 0; i < h.paletteSize; ++i) {
    const qsizetype at = h.paletteStart + qsizetype(i) * h.paletteEntrySize;
    palette.append(qRgb(b.u8(at + 2), b.u8(at + 1), b.u8(at)));
  }
  image.setColorTable(palette);

  const qsizetype end = b.size();
  qsizetype p = h.dataStart;
  int x = 0;
  int y = 0;
  // Rows are stored bottom-up.
  const auto put = [&](int index) {
    if (index >= h.paletteSize) return false;
    image.scanLine(h.height - 1 - y)[x++] = std::uint8_t(index);
    return true;
  };
  for (;;) {
    if (y >= h.height) return image;  // the last row ended without an end-of-picture code
    if (p + 2 > end) return {};
    const int count = b.u8(p);
    const int value = b.u8(p + 1);
    p += 2;
    if (count > 0) {  // a run of one index, or of two alternating ones
      if (x + count > h.width) return {};
      for (int i = 0; i < count; ++i)
        if (!put(four ? (i % 2 ? value & 0x0F : value >> 4) : value)) return {};
      continue;
    }
    switch (value) {
      case 0:  // end of row
        x = 0;
        ++y;
        break;
      case 1:  // end of picture
        return image;
      case 2: {  // jump right and up
        if (p + 2 > end) return {};
        x += b.u8(p);
        y += b.u8(p + 1);
        p += 2;
        // Landing on the far edge is allowed; the next run or end of row decides.
        if (x > h.width || y > h.height || (y == h.height && x > 0)) return {};
        break;
      }
      default: {  // `value` literal indices, padded to a 16-bit boundary
        const int n = value;
        if (x + n > h.width) return {};
        const qsizetype bytes = four ? (n + 1) / 2 : n;
        const qsizetype padded = (bytes + 1) & ~qsizetype(1);
        if (p + padded > end) return {};
        for (int i = 0; i < n; ++i)
          if (!put(four ? (b.u8(p + i / 2) >> (i % 2 ? 0 : 4)) & 0x0F : b.u8(p + i))) return {};
        p += padded;
        break;
      }
    }
  }
}

// Widens a channel of `bits` bits to 8 by repeating its bits from the top, so that the largest
// value becomes 255: 5 bits give (v << 3) | (v >> 2), 6 bits (v << 2) | (v >> 4). A plain shift
// would make white 248,248,248 and no colour key given by name would ever match it.
std::uint8_t widen(std::uint32_t v, int bits) {
  if (bits <= 0) return 0;
  if (bits > 8) {
    v >>= bits - 8;
    bits = 8;
  }
  std::uint32_t out = 0;
  for (int shift = 8 - bits; shift > -bits; shift -= bits) out |= shift >= 0 ? v << shift : v >> -shift;
  return std::uint8_t(out & 0xFF);
}

struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  std::uint8_t table[256] = {};

  explicit Channel(std::uint32_t m) : mask(m & 0xFFFF) {
    if (!mask) return;
    while (!((mask >> shift) & 1)) ++shift;
    std::uint32_t rest = mask >> shift;
    while (rest) {
      ++bits;
      rest >>= 1;
    }
    // Wider than 8 bits: only the top 8 matter.
    if (bits > 8) {
      shift += bits - 8;
      bits = 8;
    }
    for (std::uint32_t v = 0; v < (1u << bits); ++v) table[v] = widen(v, bits);
  }
  std::uint8_t operator()(std::uint32_t pixel) const {
    if (!mask) return 0;
    return table[((pixel & mask) >> shift) & ((1u << bits) - 1)];
  }
};

// 16-bit pictures, decoded here rather than by Qt for the channel widening above.
QImage decode16(const Bytes& b, const Header& h) {
  const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
  QImage image(h.width, h.height, QImage::Format_ARGB32);
  if (image.isNull()) return {};
  const qsizetype stride = rowStride(h);
  bool anyAlpha = false;
  for (int row = 0; row < h.height; ++row) {
    const std::uint8_t* src = b.at(h.dataStart + stride * row);
    auto* dst = reinterpret_cast<QRgb*>(image.scanLine(h.topDown ? row : h.height - 1 - row));
    for (int x = 0; x < h.width; ++x) {
      const std::uint32_t pixel = std::uint32_t(src[2 * x]) | std::uint32_t(src[2 * x + 1]) << 8;
      const std::uint8_t a = alpha.mask ? alpha(pixel) : 0xFF;
      anyAlpha = anyAlpha || a != 0;
      dst[x] = qRgba(red(pixel), green(pixel), blue(pixel), a);
    }
  }
  return anyAlpha && alpha.mask ? image : image.convertToFormat(QImage::Format_RGB32);
}

// A picture with an alpha mask whose alpha is zero everywhere was written by a program that
// left the byte unused; shown as alpha it would be invisible, so it counts as opaque.
QImage settleFormat(QImage image) {
  if (image.isNull()) return image;
  if (image.hasAlphaChannel()) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(line[x]) != 0) return image;
    }
    QImage opaque(image.width(), image.height(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      auto* dst = reinterpret_cast<QRgb*>(opaque.scanLine(y));
      for (int x = 0; x < image.width(); ++x) dst[x] = src[x] | 0xFF000000u;
    }
    return opaque;
  }
  return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// The result is RGB32, or ARGB32 (not premultiplied) only when the file has an alpha mask (a
// bit-field picture with a version 4 or 5 header) and some pixel has non-zero alpha. Colour
// keys compare RGB only, so the choice never changes which pixels are keyed.
QImage decodeBitmap(const QByteArray& bytes) {
  const Bytes b(bytes);
  Header h;
  if (!readHeader(b, h)) return {};
  if (h.compression == kRle8 || h.compression == kRle4) return settleFormat(decodeRle(b, h));
  if (!pixelsPresent(b, h)) return {};
  if (h.bitCount <= 8 && !indicesInPalette(b, h)) return {};
  if (h.bitCount == 16) return decode16(b, h);

  QByteArray copy = bytes;
  // Qt refuses a palette declared longer than 256 entries; only the ones the depth can index
  // are ever used, so tell it that many.
  if (h.clampedPalette) {
    const std::uint32_t used = std::uint32_t(h.paletteSize);
    char* field = copy.data() + kFileHeaderSize + 32;
    for (int i = 0; i < 4; ++i) field[i] = char((used >> (8 * i)) & 0xFF);
  }
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "bmp");
  reader.setAutoTransform(false);
  return settleFormat(reader.read());
}

QImage loadBitmap(const DiscPaths& disc, const QString& discPath) {
  const auto path = disc.prefetch() ? disc.resolve(discPath) : std::nullopt;
  const auto ready = path ? disc.prefetch()->take(*path) : std::nullopt;
  const QImage image = ready ? *ready : decodeBitmap(disc.read(discPath));
  if (image.isNull()) failBitmap();
  return image;
}

}  // namespace vokt
