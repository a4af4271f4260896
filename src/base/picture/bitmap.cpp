// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/picture/bitmap.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "base/picture/picture_prefetch.h"

// Pictures may take their pages in one call where the system offers it; sanitizer builds keep
// every picture on the heap, where their checks watch it.
#if defined(__SANITIZE_ADDRESS__)
#define VOKT_HEAP_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define VOKT_HEAP_ONLY 1
#endif
#endif
#if defined(MAP_POPULATE) && !defined(VOKT_HEAP_ONLY)
#define VOKT_MAP_PICTURES 1
#endif

namespace vokt {

namespace {

// Every picture is decoded here, and everything is checked before or while a pixel is decoded:
// a picture that is cut short or corrupt fails loudly instead of showing half-filled.

constexpr qsizetype kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeader = 12;   // OS/2 1.x: 16-bit width and height, 3-byte palette
constexpr std::uint32_t kInfoHeader = 40;   // the common one
constexpr std::uint32_t kV2Header = 52;     // adds the red, green and blue masks
constexpr std::uint32_t kV3Header = 56;     // adds the alpha mask
constexpr std::uint32_t kOs2v2Header = 64;  // read like the 40-byte header
constexpr std::uint32_t kV4Header = 108;    // adds the colour space
constexpr std::uint32_t kV5Header = 124;

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;
constexpr std::uint32_t kAlphaBitfields = 6;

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
  int paletteSize = 0;  // entries the file really holds and pixels may use
  qsizetype paletteStart = 0;
  int paletteEntrySize = 4;
  qsizetype dataStart = 0;
  std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha of 16- and 32-bit pixels
};

bool rle(const Header& h) { return h.compression == kRle8 || h.compression == kRle4; }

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
    // Signed, as the old readers took them; a negative width is then refused below.
    h.width = std::int16_t(b.u16(info + 4));
    rawHeight = std::int16_t(b.u16(info + 6));
    planes = b.u16(info + 8);
    h.bitCount = b.u16(info + 10);
    h.compression = kRgb;
    h.paletteEntrySize = 3;
  } else if (h.headerSize == kInfoHeader || h.headerSize == kV2Header || h.headerSize == kV3Header ||
             h.headerSize == kOs2v2Header || h.headerSize == kV4Header || h.headerSize == kV5Header) {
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
  const bool fields = h.compression == kBitfields || h.compression == kAlphaBitfields;
  const bool compressionFits = h.compression == kRgb || (h.compression == kRle8 && h.bitCount == 8) ||
                               (h.compression == kRle4 && h.bitCount == 4) ||
                               (fields && (h.bitCount == 16 || h.bitCount == 32));
  if (!compressionFits) return false;
  // The old header has no 16-bit form; in the OS/2 one, compression 3 is a fax code.
  if (h.headerSize == kCoreHeader && h.bitCount == 16) return false;
  if (h.headerSize == kOs2v2Header && fields) return false;

  h.topDown = rawHeight < 0;
  const std::int64_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (h.width <= 0 || height <= 0 || h.width > kMaxBitmapSide || height > kMaxBitmapSide) return false;
  h.height = int(height);
  // Run-length data is always stored bottom-up.
  if (h.topDown && rle(h)) return false;

  qsizetype tableEnd = info + h.headerSize;
  if (fields) {
    // The masks are part of the larger headers, and follow the 40-byte one.
    const int count = h.compression == kAlphaBitfields ? 4 : 3;
    const bool inHeader = h.headerSize >= kV2Header;
    if (!inHeader) {
      if (!b.has(tableEnd, 4 * count)) return false;
      tableEnd += 4 * count;
    }
    const int present = inHeader ? (h.headerSize >= kV3Header ? 4 : 3) : count;
    for (int i = 0; i < present; ++i) h.masks[i] = b.u32(info + kInfoHeader + 4 * i);
  } else if (h.bitCount == 16) {
    h.masks[0] = 0x7C00;
    h.masks[1] = 0x03E0;
    h.masks[2] = 0x001F;
  } else if (h.bitCount == 32) {
    // The fourth byte of plain 32-bit pixels is unused, whatever is written in it.
    h.masks[0] = 0xFF0000;
    h.masks[1] = 0x00FF00;
    h.masks[2] = 0x0000FF;
  }
  if (h.bitCount == 16) {
    for (std::uint32_t& mask : h.masks) mask &= 0xFFFF;
  }

  if (h.bitCount <= 8) {
    const int full = 1 << h.bitCount;
    if (h.paletteSize == 0) h.paletteSize = full;
    // Some writers declare more entries than the depth can index; the extra ones are unused,
    // and the pixels still start at the data offset.
    h.paletteSize = std::min(h.paletteSize, full);
    h.paletteStart = tableEnd;
    if (!b.has(tableEnd, std::int64_t(h.paletteSize) * h.paletteEntrySize)) return false;
    tableEnd += qsizetype(h.paletteSize) * h.paletteEntrySize;
  }
  // A data offset pointing into the headers is ignored and the pixels are taken right after
  // them; one past the end of the file leaves no pixels.
  h.dataStart = offBits >= std::uint32_t(tableEnd) ? qsizetype(offBits) : tableEnd;
  return h.dataStart <= b.size();
}

qsizetype rowStride(const Header& h) { return qsizetype((std::int64_t(h.width) * h.bitCount + 31) / 32 * 4); }

// Uncompressed pixels must all be there; only the padding of the last row may be missing.
bool pixelsPresent(const Bytes& b, const Header& h) {
  const std::int64_t lastRow = (std::int64_t(h.width) * h.bitCount + 7) / 8;
  return b.has(h.dataStart, std::int64_t(rowStride(h)) * (h.height - 1) + lastRow);
}

// --- The budget of decoded pictures -------------------------------------------------------------

std::atomic<qsizetype> heldBytes{0};
std::atomic<qsizetype> budgetBytes{kPictureBudgetBytes};

// Pixels are kept in a block that remembers its size and where it came from, so that the last
// copy of the picture gives the bytes back when it frees them.
struct alignas(16) BlockHeader {
  qsizetype bytes;
  bool mapped;
};

// From four pages on, one mapping costs less than the faults it saves.
constexpr std::size_t kMappedFromBytes = 16384;

BlockHeader* allocateBlock(qsizetype bytes, [[maybe_unused]] PictureMemory memory) {
  const std::size_t total = sizeof(BlockHeader) + std::size_t(bytes);
#if VOKT_MAP_PICTURES
  if (memory == PictureMemory::Mapped && total >= kMappedFromBytes) {
    void* pages =
        mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pages != MAP_FAILED) return new (pages) BlockHeader{bytes, true};
  }
#endif
  void* heap = std::malloc(total);
  return heap ? new (heap) BlockHeader{bytes, false} : nullptr;
}

void releaseBlock(void* memory) {
  auto* block = static_cast<BlockHeader*>(memory);
  heldBytes -= block->bytes;
#if VOKT_MAP_PICTURES
  if (block->mapped) {
    munmap(block, sizeof(BlockHeader) + std::size_t(block->bytes));
    return;
  }
#endif
  std::free(block);
}

// The pixels of one picture being decoded: w x h 32-bit pixels held against the budget. The
// picture takes them over once it is complete; until then they are given back on any failure.
class Canvas {
 public:
  Canvas(int width, int height, PictureMemory memory) : width_(width), height_(height) {
    const qsizetype bytes = qsizetype(width) * height * 4;
    qsizetype held = heldBytes.load();
    do {
      if (held + bytes > budgetBytes.load()) return;
    } while (!heldBytes.compare_exchange_weak(held, held + bytes));
    block_ = allocateBlock(bytes, memory);
    if (!block_) heldBytes -= bytes;
  }
  ~Canvas() {
    if (block_) releaseBlock(block_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool ok() const { return block_ != nullptr; }
  QRgb* row(int y) { return reinterpret_cast<QRgb*>(block_ + 1) + qsizetype(width_) * y; }
  // Row y of the file, top-down or bottom-up.
  QRgb* fileRow(const Header& h, int y) { return row(h.topDown ? y : h.height - 1 - y); }
  void fill(QRgb colour) { std::fill(row(0), row(0) + qsizetype(width_) * height_, colour); }

  QImage finish(QImage::Format format) {
    auto* block = std::exchange(block_, nullptr);
    return QImage(reinterpret_cast<uchar*>(block + 1), width_, height_, qsizetype(width_) * 4, format,
                  releaseBlock, block);
  }

 private:
  int width_;
  int height_;
  BlockHeader* block_ = nullptr;
};

// --- Palette pictures -------------------------------------------------------------------------

// The palette as opaque colours; entries past the file's own are never used (an index naming
// one makes the picture invalid).
std::array<QRgb, 256> readPalette(const Bytes& b, const Header& h) {
  std::array<QRgb, 256> palette{};
  for (int i = 0; i < h.paletteSize; ++i) {
    const qsizetype at = h.paletteStart + qsizetype(i) * h.paletteEntrySize;
    palette[std::size_t(i)] = qRgb(b.u8(at + 2), b.u8(at + 1), b.u8(at));
  }
  return palette;
}

// Uncompressed 1-, 4- and 8-bit pixels; false when one names an entry the palette lacks.
bool decodeIndexed(const Bytes& b, const Header& h, Canvas& canvas) {
  const auto palette = readPalette(b, h);
  const qsizetype stride = rowStride(h);
  for (int y = 0; y < h.height; ++y) {
    const std::uint8_t* src = b.at(h.dataStart + stride * y);
    QRgb* dst = canvas.fileRow(h, y);
    for (int x = 0; x < h.width; ++x) {
      int index = 0;
      if (h.bitCount == 8)
        index = src[x];
      else if (h.bitCount == 4)
        index = (src[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
      else
        index = (src[x / 8] >> (7 - x % 8)) & 1;
      if (index >= h.paletteSize) return false;
      dst[x] = palette[std::size_t(index)];
    }
  }
  return true;
}

// Decodes run-length data; false unless every run stays inside its row, every jump inside the
// picture, every index inside the palette, and the data ends with the end-of-picture code (or
// with the end of the last row) before the file does. The pixels a jump passes over show
// palette entry 0, every time.
bool decodeRle(const Bytes& b, const Header& h, Canvas& canvas) {
  const bool four = h.compression == kRle4;
  const auto palette = readPalette(b, h);
  canvas.fill(palette[0]);

  const qsizetype end = b.size();
  qsizetype p = h.dataStart;
  int x = 0;
  int y = 0;
  // Rows are stored bottom-up.
  const auto put = [&](int index) {
    if (index >= h.paletteSize) return false;
    canvas.row(h.height - 1 - y)[x++] = palette[std::size_t(index)];
    return true;
  };
  for (;;) {
    if (y >= h.height) return true;  // the last row ended without an end-of-picture code
    if (p + 2 > end) return false;
    const int count = b.u8(p);
    const int value = b.u8(p + 1);
    p += 2;
    if (count > 0) {  // a run of one index, or of two alternating ones
      if (x + count > h.width) return false;
      for (int i = 0; i < count; ++i)
        if (!put(four ? (i % 2 ? value & 0x0F : value >> 4) : value)) return false;
      continue;
    }
    switch (value) {
      case 0:  // end of row
        x = 0;
        ++y;
        break;
      case 1:  // end of picture
        return true;
      case 2: {  // jump right and up
        if (p + 2 > end) return false;
        x += b.u8(p);
        y += b.u8(p + 1);
        p += 2;
        // Landing on the far edge is allowed; the next run or end of row decides.
        if (x > h.width || y > h.height || (y == h.height && x > 0)) return false;
        break;
      }
      default: {  // `value` literal indices, padded to a 16-bit boundary
        const int n = value;
        if (x + n > h.width) return false;
        const qsizetype bytes = four ? (n + 1) / 2 : n;
        const qsizetype padded = (bytes + 1) & ~qsizetype(1);
        if (p + padded > end) return false;
        for (int i = 0; i < n; ++i)
          if (!put(four ? (b.u8(p + i / 2) >> (i % 2 ? 0 : 4)) & 0x0F : b.u8(p + i))) return false;
        p += padded;
        break;
      }
    }
  }
}

// --- True-colour pictures -----------------------------------------------------------------------

void decode24(const Bytes& b, const Header& h, Canvas& canvas) {
  const qsizetype stride = rowStride(h);
  for (int y = 0; y < h.height; ++y) {
    const std::uint8_t* src = b.at(h.dataStart + stride * y);
    QRgb* dst = canvas.fileRow(h, y);
    for (int x = 0; x < h.width; ++x, src += 3) dst[x] = qRgb(src[2], src[1], src[0]);
  }
}

// Widens a channel of `bits` bits (at most 8) to 8 by repeating its bits from the top, so that
// the largest value becomes 255: 5 bits give (v << 3) | (v >> 2), 6 bits (v << 2) | (v >> 4). A
// plain shift would make white 248,248,248 and no colour key given by name would ever match it.
std::uint8_t widen(std::uint32_t v, int bits) {
  std::uint32_t out = 0;
  for (int shift = 8 - bits; shift > -bits; shift -= bits) out |= shift >= 0 ? v << shift : v >> -shift;
  return std::uint8_t(out & 0xFF);
}

// One channel of a bit-field layout: the bits of its mask, from the lowest set one up to the
// highest, read as a number and scaled to 0..255. A channel without a mask reads 0.
class Channel {
 public:
  explicit Channel(std::uint32_t mask) : mask_(mask) {
    if (!mask_) return;
    while (!((mask_ >> shift_) & 1)) ++shift_;
    max_ = mask_ >> shift_;
    int bits = 0;
    for (std::uint32_t rest = max_; rest; rest >>= 1) ++bits;
    if (bits <= 8) {
      for (std::uint32_t v = 0; v <= max_; ++v) table_[v] = widen(v, bits);
      narrow_ = true;
    }
  }
  bool present() const { return mask_ != 0; }
  std::uint8_t operator()(std::uint32_t pixel) const {
    if (!mask_) return 0;
    const std::uint32_t v = (pixel & mask_) >> shift_;
    if (narrow_) return table_[v];
    return std::uint8_t((std::uint64_t(v) * 255 + max_ / 2) / max_);
  }

 private:
  std::uint32_t mask_;
  int shift_ = 0;
  std::uint32_t max_ = 0;
  bool narrow_ = false;
  std::uint8_t table_[256] = {};
};

// 16- and 32-bit pixels through their masks. ARGB32 when there is an alpha mask and some pixel
// has non-zero alpha, else RGB32.
QImage::Format decodeFields(const Bytes& b, const Header& h, Canvas& canvas) {
  const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
  const qsizetype stride = rowStride(h);
  const bool wide = h.bitCount == 32;
  bool anyAlpha = false;
  for (int y = 0; y < h.height; ++y) {
    const std::uint8_t* src = b.at(h.dataStart + stride * y);
    QRgb* dst = canvas.fileRow(h, y);
    for (int x = 0; x < h.width; ++x) {
      std::uint32_t pixel = 0;
      if (wide) {
        pixel = std::uint32_t(src[0]) | std::uint32_t(src[1]) << 8 | std::uint32_t(src[2]) << 16 |
                std::uint32_t(src[3]) << 24;
        src += 4;
      } else {
        pixel = std::uint32_t(src[0]) | std::uint32_t(src[1]) << 8;
        src += 2;
      }
      const std::uint8_t a = alpha.present() ? alpha(pixel) : 0xFF;
      anyAlpha = anyAlpha || a != 0;
      dst[x] = qRgba(red(pixel), green(pixel), blue(pixel), a);
    }
  }
  if (!alpha.present()) return QImage::Format_RGB32;
  if (anyAlpha) return QImage::Format_ARGB32;
  // An alpha mask whose alpha is zero everywhere was left unused by the program that wrote the
  // file; shown as alpha the picture would be invisible, so it counts as opaque.
  for (int y = 0; y < h.height; ++y) {
    QRgb* line = canvas.row(y);
    for (int x = 0; x < h.width; ++x) line[x] |= 0xFF000000u;
  }
  return QImage::Format_RGB32;
}

QImage decode(const QByteArray& bytes, BitmapFailure& failure, PictureMemory memory) {
  failure = BitmapFailure::Invalid;
  const Bytes b(bytes);
  Header h;
  if (!readHeader(b, h)) return {};
  if (!rle(h) && !pixelsPresent(b, h)) return {};
  Canvas canvas(h.width, h.height, memory);
  if (!canvas.ok()) {
    failure = BitmapFailure::OverBudget;
    return {};
  }
  QImage::Format format = QImage::Format_RGB32;
  if (rle(h)) {
    if (!decodeRle(b, h, canvas)) return {};
  } else if (h.bitCount <= 8) {
    if (!decodeIndexed(b, h, canvas)) return {};
  } else if (h.bitCount == 24) {
    decode24(b, h, canvas);
  } else {
    format = decodeFields(b, h, canvas);
  }
  failure = BitmapFailure::None;
  return canvas.finish(format);
}

}  // namespace

QImage decodeBitmap(const QByteArray& bytes, BitmapFailure* failure, PictureMemory memory) {
  BitmapFailure why = BitmapFailure::None;
  QImage image = decode(bytes, why, memory);
  if (failure) *failure = why;
  return image;
}

qsizetype decodedPictureBytes() { return heldBytes.load(); }

qsizetype setPictureBudget(qsizetype bytes) { return budgetBytes.exchange(bytes); }

QString noRoomForPictureText(const QString& discPath) {
  return QStringLiteral("Not enough room for picture %1: decoded pictures would take more than %2 MB")
      .arg(quoted(discPath))
      .arg(budgetBytes.load() >> 20);
}

QImage loadBitmap(const DiscPaths& disc, const QString& discPath) {
  const auto path = disc.prefetch() ? disc.resolve(discPath) : std::nullopt;
  const auto ready = path ? disc.prefetch()->take(*path) : std::nullopt;
  if (ready && !ready->isNull()) return *ready;
  BitmapFailure failure = BitmapFailure::Invalid;
  QImage image = ready ? QImage() : decodeBitmap(disc.read(discPath), &failure);
  if (failure == BitmapFailure::OverBudget) throw DiscError(noRoomForPictureText(discPath));
  if (image.isNull()) failBitmap();
  return image;
}

}  // namespace vokt
