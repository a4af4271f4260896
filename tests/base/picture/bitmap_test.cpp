// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmap decoding: the public BMP suite against its reference renderings, and small 16-bit
// pictures built here, where the widening of 5- and 6-bit channels decides whether colour keys
// match.
#include "base/picture/bitmap.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "support/fixtures.h"

namespace vokt {
namespace {

QString suiteDir() { return test::fixturesDir() + QStringLiteral("/bmpsuite"); }

#define SKIP_WITHOUT_SUITE()                                                  \
  do {                                                                        \
    VOKT_NEEDS_FIXTURES(QDir(suiteDir()).exists(), suiteDir().toStdString()); \
  } while (false)

QByteArray readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The largest difference of any channel between two pictures of the same size; -1 when the
// sizes differ. Pixels transparent in the reference are skipped: the suite leaves them undefined.
int maxChannelDifference(const QImage& actual, const QImage& reference) {
  if (actual.size() != reference.size()) return -1;
  const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
  const QImage r = reference.convertToFormat(QImage::Format_ARGB32);
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = r.pixel(x, y);
      if (qAlpha(q) == 0) continue;
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

struct SuiteCase {
  const char* file;
  const char* reference;  // under html/
  int tolerance;          // largest difference allowed in any channel
};

void PrintTo(const SuiteCase& c, std::ostream* os) { *os << c.file; }

// Every file of g/ and the questionable ones we choose to show, with the rendering they must
// match. The suite's 16-bit renderings scale each channel by rounding v * 255 / 31 (or / 63);
// we repeat the top bits, (v << 3) | (v >> 2), which gives the same ends (0 and 255) and differs
// by at most 1 in between, hence the tolerance of 1 on those rows. Everything else is exact.
//   q/pal8oversizepal: a palette declared with 300 entries; the 256 an 8-bit picture can index
//     are used (Qt alone refuses the file).
//   q/rgb16faketrns: the unused top bit of 5-5-5 pixels set in places; it is ignored.
//   q/rgb32fakealpha: the unused fourth byte of 32-bit pixels set; it is not alpha.
//   q/pal8rletrns: run-length data that jumps over pixels; see SkippedRlePixels below.
const SuiteCase kSuiteCases[] = {
    {"g/pal1.bmp", "pal1.png", 0},
    {"g/pal1bg.bmp", "pal1bg.png", 0},
    {"g/pal4.bmp", "pal4.png", 0},
    {"g/pal4rle.bmp", "pal4.png", 0},
    {"g/pal8.bmp", "pal8.png", 0},
    {"g/pal8rle.bmp", "pal8.png", 0},
    {"g/pal8w124.bmp", "pal8w124.png", 0},
    {"g/pal8topdown.bmp", "pal8.png", 0},
    {"g/pal8os2.bmp", "pal8.png", 0},
    {"g/rgb16.bmp", "rgb16.png", 1},
    {"g/rgb16-565.bmp", "rgb16-565.png", 1},
    {"g/rgb24.bmp", "rgb24.png", 0},
    {"g/rgb32.bmp", "rgb24.png", 0},
    {"g/rgb32bf.bmp", "rgb24.png", 0},
    {"q/pal8oversizepal.bmp", "pal8.png", 0},
    {"q/rgb16faketrns.bmp", "rgb16.png", 1},
    {"q/rgb32fakealpha.bmp", "rgb24.png", 0},
    {"q/pal8rletrns.bmp", "pal8rletrns.png", 0},
};

class SuiteGood : public testing::TestWithParam<SuiteCase> {};

TEST_P(SuiteGood, MatchesReferencePixelForPixel) {
  SKIP_WITHOUT_SUITE();
  const SuiteCase& c = GetParam();
  const QImage image = decodeBitmap(readFile(suiteDir() + QLatin1Char('/') + QLatin1String(c.file)));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  const QImage reference(suiteDir() + QStringLiteral("/html/") + QLatin1String(c.reference));
  ASSERT_FALSE(reference.isNull()) << c.reference;
  const int difference = maxChannelDifference(image, reference);
  EXPECT_GE(difference, 0) << "size differs";
  EXPECT_LE(difference, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Bmpsuite, SuiteGood, testing::ValuesIn(kSuiteCases),
                         [](const testing::TestParamInfo<SuiteCase>& info) {
                           std::string name = info.param.file;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// The table above holds every good and questionable file of the suite, each with a rendering
// the suite names for it (refs.tsv), so a file added to the suite cannot go unchecked. Prints
// the suite's totals: files decoded, matching their rendering, refused.
TEST(Bitmap, TableCoversTheWholeSuite) {
  SKIP_WITHOUT_SUITE();
  QHash<QString, QStringList> refs;
  for (const QByteArray& line : readFile(suiteDir() + QStringLiteral("/refs.tsv")).split('\n')) {
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() == 2)
      refs.insert(QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]).split(u' ', Qt::SkipEmptyParts));
  }
  int decoded = 0, matching = 0, refused = 0, files = 0;
  for (const QString& folder : {QStringLiteral("g"), QStringLiteral("q"), QStringLiteral("b")}) {
    const QDir dir(suiteDir() + QLatin1Char('/') + folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.bmp")}, QDir::Files)) {
      const QString file = folder + QLatin1Char('/') + name;
      SCOPED_TRACE(file.toStdString());
      ++files;
      const QImage image = decodeBitmap(readFile(dir.filePath(name)));
      image.isNull() ? ++refused : ++decoded;
      if (folder == QLatin1String("b")) continue;
      const auto row = std::find_if(std::begin(kSuiteCases), std::end(kSuiteCases),
                                    [&](const SuiteCase& c) { return file == QLatin1String(c.file); });
      if (row == std::end(kSuiteCases)) {
        ADD_FAILURE() << "not in the table";
        continue;
      }
      EXPECT_TRUE(refs.value(file).contains(QLatin1String(row->reference)));
      const QImage reference(suiteDir() + QStringLiteral("/html/") + QLatin1String(row->reference));
      const int difference = maxChannelDifference(image, reference);
      if (difference >= 0 && difference <= row->tolerance) ++matching;
    }
  }
  std::cout << "BMP suite: " << files << " files, " << decoded << " decoded, " << matching
            << " matching their rendering, " << refused << " refused\n";
  EXPECT_EQ(matching, decoded);
}

// Pixels the run-length data jumps over are undefined; we show palette entry 0 there, which is
// what the suite's "-0" rendering shows.
TEST(Bitmap, SkippedRlePixelsShowPaletteEntryZero) {
  SKIP_WITHOUT_SUITE();
  const QImage image = decodeBitmap(readFile(suiteDir() + QStringLiteral("/q/pal8rletrns.bmp")));
  const QImage reference(suiteDir() + QStringLiteral("/html/pal8rletrns-0.png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(maxChannelDifference(image, reference), 0);
}

// Every file of the suite, whatever its folder: good ones decode, bad ones are refused, and
// nothing crashes or reads past the buffer (run under the sanitizer build to be sure).
TEST(Bitmap, WholeSuiteDecodesOrIsRefused) {
  SKIP_WITHOUT_SUITE();
  const QStringList folders = {QStringLiteral("g"), QStringLiteral("q"), QStringLiteral("b")};
  int seen = 0;
  for (const QString& folder : folders) {
    const QDir dir(suiteDir() + QLatin1Char('/') + folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.bmp")}, QDir::Files)) {
      SCOPED_TRACE((folder + QLatin1Char('/') + name).toStdString());
      const QImage image = decodeBitmap(readFile(dir.filePath(name)));
      if (folder == QLatin1String("g")) {
        EXPECT_FALSE(image.isNull());
      } else if (folder == QLatin1String("b")) {
        EXPECT_TRUE(image.isNull());
      }
      ++seen;
    }
  }
  EXPECT_GT(seen, 0);
}

// The bad files by name, with what is wrong with each, through the loading path the menu uses.
TEST(Bitmap, BadSuiteFilesFailWithTheBitmapMessage) {
  SKIP_WITHOUT_SUITE();
  const char* const bad[] = {
      "b/badheadersize.bmp",  // an info header of 66 bytes
      "b/badrle.bmp",         // runs that overflow their rows
      "b/pal8badindex.bmp",   // pixels naming entries past the 100-entry palette
      "b/reallybig.bmp",      // 3,000,000 x 2,000,000 pixels declared
      "b/shortfile.bmp",      // cut off in the middle of the pixels
  };
  const DiscPaths disc(suiteDir());
  for (const char* file : bad) {
    SCOPED_TRACE(file);
    try {
      loadBitmap(disc, QString::fromLatin1(file));
      ADD_FAILURE() << "decoded";
    } catch (const DiscError& e) {
      EXPECT_EQ(e.text(), QStringLiteral("Bitmap image is not valid"));
    }
  }
}

// Every prefix of a good file is refused, never read past: truncation anywhere, in the headers,
// the palette or the pixels.
TEST(Bitmap, EveryTruncationIsRefused) {
  SKIP_WITHOUT_SUITE();
  for (const char* file : {"g/pal8rle.bmp", "g/pal4rle.bmp", "g/rgb16-565.bmp", "g/pal1.bmp"}) {
    SCOPED_TRACE(file);
    const QByteArray whole = readFile(suiteDir() + QLatin1Char('/') + QLatin1String(file));
    ASSERT_FALSE(whole.isEmpty());
    // The last row's padding may be missing; cut at least 4 bytes.
    for (qsizetype n = 0; n + 4 <= whole.size(); n += (n < 200 ? 1 : 97))
      EXPECT_TRUE(decodeBitmap(whole.left(n)).isNull()) << "kept " << n << " bytes";
  }
}

// Corrupted headers and data must give a picture or a null image, never a crash or a read past
// the buffer (the sanitizer build is what makes this test bite).
TEST(Bitmap, CorruptedFilesNeverCrash) {
  SKIP_WITHOUT_SUITE();
  std::uint32_t state = 12345;
  const auto next = [&state](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return std::uint32_t((std::uint64_t(state) * n) >> 32);
  };
  for (const char* file : {"g/pal4rle.bmp", "g/pal8rle.bmp", "g/rgb16-565.bmp", "g/pal8.bmp", "g/rgb32bf.bmp",
                           "g/pal8os2.bmp"}) {
    const QByteArray whole = readFile(suiteDir() + QLatin1Char('/') + QLatin1String(file));
    ASSERT_FALSE(whole.isEmpty()) << file;
    for (int round = 0; round < 300; ++round) {
      QByteArray bytes = whole;
      // Mostly the headers and palette, where one byte changes the meaning of all the rest.
      const std::uint32_t span =
          std::uint32_t(round % 3 ? std::min<qsizetype>(bytes.size(), 128) : bytes.size());
      for (std::uint32_t k = 0, n = 1 + next(4); k < n; ++k) bytes[next(span)] = char(next(256));
      const QImage image = decodeBitmap(bytes);
      if (!image.isNull()) {
        EXPECT_GT(image.width() * image.height(), 0);
      }
    }
  }
}

// --- Small pictures built here ---------------------------------------------------------------

void put16(QByteArray& out, std::uint16_t v) {
  out.append(char(v & 0xFF));
  out.append(char(v >> 8));
}
void put32(QByteArray& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

// A 16-bit BMP with a 40-byte header. `masks` empty: 5-5-5 without bit fields; otherwise the
// three bit-field masks. `rows` top row first; stored bottom-up unless topDown.
QByteArray bmp16(const std::vector<std::vector<std::uint16_t>>& rows, const std::vector<std::uint32_t>& masks,
                 bool topDown = false) {
  const int h = int(rows.size());
  const int w = int(rows[0].size());
  const int stride = (w * 2 + 3) & ~3;
  const int offset = 14 + 40 + int(masks.size()) * 4;
  QByteArray out("BM");
  put32(out, std::uint32_t(offset + stride * h));
  put32(out, 0);
  put32(out, std::uint32_t(offset));
  put32(out, 40);
  put32(out, std::uint32_t(w));
  put32(out, std::uint32_t(topDown ? -h : h));
  put16(out, 1);
  put16(out, 16);
  put32(out, masks.empty() ? 0 : 3);
  put32(out, std::uint32_t(stride * h));
  for (int i = 0; i < 4; ++i) put32(out, 0);
  for (std::uint32_t m : masks) put32(out, m);
  for (int r = 0; r < h; ++r) {
    const auto& row = rows[std::size_t(topDown ? r : h - 1 - r)];
    for (std::uint16_t px : row) put16(out, px);
    for (int pad = w * 2; pad < stride; ++pad) out.append('\xEE');  // padding is never read as pixels
  }
  return out;
}

const std::vector<std::uint32_t> k555;  // no bit fields: 5-5-5
const std::vector<std::uint32_t> k555Fields = {0x7C00, 0x03E0, 0x001F};
const std::vector<std::uint32_t> k565Fields = {0xF800, 0x07E0, 0x001F};

struct Pixel16Case {
  const char* name;
  std::vector<std::uint32_t> masks;
  std::uint16_t pixel;
  QRgb expected;
};

TEST(Bitmap, SixteenBitChannelsWidenToTheFullRange) {
  const Pixel16Case cases[] = {
      {"555 white", k555, 0x7FFF, 0xFFFFFF},
      {"555 white, unused top bit set", k555, 0xFFFF, 0xFFFFFF},
      {"555 black", k555, 0x0000, 0x000000},
      {"555 fuchsia", k555, 0x7C1F, 0xFF00FF},
      {"555 bit fields white", k555Fields, 0x7FFF, 0xFFFFFF},
      {"565 white", k565Fields, 0xFFFF, 0xFFFFFF},
      {"565 lime", k565Fields, 0x07E0, 0x00FF00},
      // r = 16 -> (16 << 3) | (16 >> 2) = 132; g = 32 (6 bits) -> 130; b = 1 -> 8
      {"565 mid values", k565Fields, std::uint16_t(16 << 11 | 32 << 5 | 1), 0x848208},
      // r = 1 -> 8, g = 2 -> 16, b = 30 -> 247
      {"555 low values", k555, std::uint16_t(1 << 10 | 2 << 5 | 30), 0x0810F7},
  };
  for (const Pixel16Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage image = decodeBitmap(bmp16({{c.pixel}}, c.masks));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFFu, c.expected);
  }
}

// A picture keyed with white: exactly the white pixels match the key, the near-white ones
// (one step below in a channel) do not.
TEST(Bitmap, WhiteKeyMatchesExactlyTheWhitePixelsOf16BitPictures) {
  for (const auto* masks : {&k555, &k565Fields}) {
    const bool is565 = masks == &k565Fields;
    const std::uint16_t white = is565 ? 0xFFFF : 0x7FFF;
    const std::uint16_t nearWhite = is565 ? 0xFFDF : 0x7FDF;  // green one step down
    const QImage image = decodeBitmap(bmp16({{white, nearWhite}, {nearWhite, white}}, *masks));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_NE(image.pixel(1, 0) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_NE(image.pixel(0, 1) & 0xFFFFFFu, 0xFFFFFFu);
  }
}

// Row order both ways, and odd widths whose rows are padded to four bytes.
TEST(Bitmap, SixteenBitRowOrderAndPadding) {
  const std::uint16_t r = 0x7C00, g = 0x03E0, b = 0x001F, w = 0x7FFF;
  const std::vector<std::vector<std::uint16_t>> rows = {{r, g, b}, {w, r, g}};
  for (bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    const QImage image = decodeBitmap(bmp16(rows, k555, topDown));
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(image.pixel(1, 0) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(image.pixel(2, 0) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(image.pixel(0, 1) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(2, 1) & 0xFFFFFFu, 0x00FF00u);
  }
}

// Damaged 16-bit files, each built from a good one.
TEST(Bitmap, DamagedSixteenBitFilesAreRefused) {
  const QByteArray good = bmp16({{0x7FFF, 0x7FFF, 0x7FFF}, {0, 0, 0}}, k565Fields);
  ASSERT_FALSE(decodeBitmap(good).isNull());
  struct Damage {
    const char* name;
    int at;
    std::uint32_t value;  // written as 4 bytes; at < 0: cut the file to value bytes
  };
  const Damage damages[] = {
      {"header size 41", 14, 41},
      {"zero width", 18, 0},
      {"negative width", 18, 0xFFFFFFFD},
      {"zero height", 22, 0},
      {"height beyond the data", 22, 3},
      {"compression RLE8 with 16 bits", 30, 1},
      {"unknown compression", 30, 9},
      {"bit count 15", 28, 15 | 3u << 16},
      {"cut inside the masks", -1, 60},
      {"cut inside the last row", -1, 66 + 8 + 2},
      {"data offset past the end", 10, 0x10000},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    QByteArray bytes = good;
    if (d.at < 0) {
      bytes.truncate(d.value);
    } else {
      for (int i = 0; i < 4; ++i) bytes[d.at + i] = char((d.value >> (8 * i)) & 0xFF);
    }
    EXPECT_TRUE(decodeBitmap(bytes).isNull());
  }
}

// The last row's padding may be missing: some writers leave it off.
TEST(Bitmap, MissingPaddingOfTheLastRowIsTolerated) {
  QByteArray bytes = bmp16({{0x7FFF}}, k555);
  bytes.chop(2);
  const QImage image = decodeBitmap(bytes);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu);
}

// A 32- or 16-bit BMP of one row with bit fields. The masks follow a 40-byte header (three, or
// four with compression 6) and are part of the larger headers (alpha from 56 bytes on).
QByteArray bmpFields(std::uint32_t headerSize, std::uint32_t compression, int bitCount,
                     const std::array<std::uint32_t, 4>& masks, const std::vector<std::uint32_t>& pixels) {
  const int w = int(pixels.size());
  const int stride = (w * bitCount / 8 + 3) & ~3;
  const int trailing = headerSize == 40 ? (compression == 6 ? 16 : 12) : 0;
  const int offset = 14 + int(headerSize) + trailing;
  QByteArray out("BM");
  put32(out, std::uint32_t(offset + stride));
  put32(out, 0);
  put32(out, std::uint32_t(offset));
  put32(out, headerSize);
  put32(out, std::uint32_t(w));
  put32(out, 1);
  put16(out, 1);
  put16(out, std::uint16_t(bitCount));
  put32(out, compression);
  put32(out, std::uint32_t(stride));
  for (int i = 0; i < 4; ++i) put32(out, 0);
  const int maskCount = headerSize == 40 ? trailing / 4 : (headerSize >= 56 ? 4 : 3);
  for (int i = 0; i < maskCount; ++i) put32(out, masks[std::size_t(i)]);
  while (out.size() < offset) out.append('\0');  // the rest of the larger headers
  for (std::uint32_t px : pixels) {
    if (bitCount == 16)
      put16(out, std::uint16_t(px));
    else
      put32(out, px);
  }
  while (out.size() < offset + stride) out.append('\0');
  return out;
}

struct FieldsCase {
  const char* name;
  std::uint32_t headerSize;
  std::uint32_t compression;
  int bitCount;
  std::array<std::uint32_t, 4> masks;  // red, green, blue, alpha
  std::uint32_t pixel;
  QRgb expected;  // AARRGGBB as decoded
  QImage::Format format;
};

// Layouts beyond the usual 8-8-8 and 5-6-5, as the BMP suite's questionable files have them.
// Channels of up to 8 bits widen by repeating their bits from the top; wider ones are scaled
// with rounding, v * 255 / max. Alpha counts only with an alpha mask, and only when some pixel
// has any.
TEST(Bitmap, EveryBitFieldLayoutDecodes) {
  constexpr auto rgb = QImage::Format_RGB32;
  constexpr auto argb = QImage::Format_ARGB32;
  const FieldsCase cases[] = {
      // 11-11-10: the red channel lies above bit 15.
      {"11-11-10 red", 40, 3, 32, {0xFFE00000, 0x001FFC00, 0x000003FF, 0}, 0xFFE00000, 0xFFFF0000, rgb},
      // r 1024 of 2047 -> 128, g 1023 -> 127, b 512 of 1023 -> 128
      {"11-11-10 mid", 40, 3, 32, {0xFFE00000, 0x001FFC00, 0x000003FF, 0}, 0x800FFE00, 0xFF807F80, rgb},
      // 7-18-7: a full 7-bit channel is 255, not 254.
      {"7-18-7 white", 40, 3, 32, {0xFE000000, 0x01FFFF80, 0x0000007F, 0}, 0xFFFFFFFF, 0xFFFFFFFF, rgb},
      // r 64 -> (64 << 1) | (64 >> 6) = 129, g 131072 of 262143 -> 128, b 64 -> 129
      {"7-18-7 mid", 40, 3, 32, {0xFE000000, 0x01FFFF80, 0x0000007F, 0}, 0x81000040, 0xFF818081, rgb},
      // 10-10-10-2 in a version 5 header: alpha 2 of 3 -> 0xAA
      {"10-10-10-2",
       124,
       3,
       32,
       {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
       0xBFF00200,
       0xAAFF0080,
       argb},
      // 6-17-5-4: a 8 of 15 -> 0x88, r 63 -> 255, g 65536 of 131071 -> 128, b 16 of 31 -> 132
      {"6-17-5-4",
       124,
       3,
       32,
       {0xFC000000, 0x03FFFE00, 0x000001F0, 0x0000000F},
       0xFE000108,
       0x88FF8084,
       argb},
      // 8-12-8-4: g 2048 of 4095 -> 128, a 15 -> 255
      {"8-12-8-4",
       108,
       3,
       32,
       {0xFF000000, 0x00FFF000, 0x00000FF0, 0x0000000F},
       0x12800ABF,
       0xFF1280AB,
       argb},
      {"alpha bit fields after a 40-byte header",
       40,
       6,
       32,
       {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
       0x80123456,
       0x80123456,
       argb},
      {"56-byte header with alpha",
       56,
       3,
       32,
       {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
       0x80123456,
       0x80123456,
       argb},
      {"52-byte header: no alpha", 52, 3, 32, {0xFF0000, 0xFF00, 0xFF, 0}, 0x80123456, 0xFF123456, rgb},
      {"alpha zero everywhere is opaque",
       124,
       3,
       32,
       {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
       0x00123456,
       0xFF123456,
       rgb},
      {"plain 32 bits: the fourth byte is no alpha", 124, 0, 32, {0, 0, 0, 0}, 0x80123456, 0xFF123456, rgb},
      {"blue-green-red order",
       40,
       3,
       32,
       {0x000000FF, 0x0000FF00, 0x00FF0000, 0},
       0x00563412,
       0xFF123456,
       rgb},
      {"missing red mask reads 0", 40, 3, 32, {0, 0xFF00, 0xFF, 0}, 0x00FFFFFF, 0xFF00FFFF, rgb},
      // 16 bits, 1-5-5-5 with alpha on top
      {"16-bit 1-5-5-5", 124, 3, 16, {0x7C00, 0x03E0, 0x001F, 0x8000}, 0xFC00, 0xFFFF0000, argb},
      // 16 bits, 2-3-1: r 2 -> 0xAA, g 4 -> 0x92, b 1 -> 0xFF
      {"16-bit 2-3-1", 40, 3, 16, {0x0030, 0x000E, 0x0001, 0}, 0x0029, 0xFFAA92FF, rgb},
      // 16 bits, 4-4-4-4
      {"16-bit 4-4-4-4", 56, 3, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}, 0x8F0A, 0x88FF00AA, argb},
  };
  for (const FieldsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage image = decodeBitmap(bmpFields(c.headerSize, c.compression, c.bitCount, c.masks, {c.pixel}));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), c.format);
    EXPECT_EQ(image.pixel(0, 0), c.expected) << std::hex << image.pixel(0, 0);
  }
}

// A run-length BMP of w x h that is nothing but its end-of-picture code: a few dozen bytes.
QByteArray emptyRle(std::uint32_t w, std::uint32_t h) {
  QByteArray out("BM");
  put32(out, 14 + 40 + 4 + 2);
  put32(out, 0);
  put32(out, 14 + 40 + 4);
  put32(out, 40);
  put32(out, w);
  put32(out, h);
  put16(out, 1);
  put16(out, 8);
  put32(out, 1);  // RLE8
  put32(out, 2);
  put32(out, 0);
  put32(out, 0);
  put32(out, 1);  // one palette entry
  put32(out, 0);
  put32(out, 0x00FF8040);
  out.append('\0');
  out.append('\1');
  return out;
}

// No picture may be larger than 4096 pixels either way, however few bytes ask for it.
TEST(Bitmap, PicturesLargerThan4096EitherWayAreRefused) {
  struct Size {
    std::uint32_t w, h;
    bool decodes;
  };
  for (const Size s :
       {Size{4096, 4096, true}, Size{4097, 1, false}, Size{1, 4097, false}, Size{8192, 8192, false}}) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    BitmapFailure failure = BitmapFailure::None;
    const QImage image = decodeBitmap(emptyRle(s.w, s.h), &failure);
    EXPECT_EQ(!image.isNull(), s.decodes);
    EXPECT_EQ(failure, s.decodes ? BitmapFailure::None : BitmapFailure::Invalid);
    if (s.decodes) {
      EXPECT_EQ(image.pixel(int(s.w) - 1, int(s.h) - 1), 0xFFFF8040u);
    }
  }
}

// The decoded pictures of the whole program stay under one budget: a picture that would pass
// it is refused with a message naming it, and pictures given up make room again.
TEST(Bitmap, DecodedPicturesStayUnderTheBudget) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile file(dir.filePath(QStringLiteral("Big.bmp")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(emptyRle(100, 100));  // 40,000 bytes decoded
  file.close();
  const DiscPaths disc(dir.path());

  const qsizetype before = decodedPictureBytes();
  const qsizetype previous = setPictureBudget(before + 3 * 40000);
  struct Restore {
    qsizetype budget;
    ~Restore() { setPictureBudget(budget); }
  } restore{previous};

  std::vector<QImage> held;
  for (int i = 0; i < 3; ++i) held.push_back(loadBitmap(disc, QStringLiteral("BIG.bmp")));
  EXPECT_EQ(decodedPictureBytes(), before + 3 * 40000);
  try {
    loadBitmap(disc, QStringLiteral("Database\\..\\big.BMP"));
    ADD_FAILURE() << "decoded past the budget";
  } catch (const DiscError& e) {
    EXPECT_EQ(e.text(), QStringLiteral("Not enough room for picture Database\\..\\big.BMP: decoded pictures "
                                       "would take more than 0 MB"));
  }
  BitmapFailure failure = BitmapFailure::None;
  EXPECT_TRUE(decodeBitmap(emptyRle(100, 100), &failure).isNull());
  EXPECT_EQ(failure, BitmapFailure::OverBudget);

  // A copy holds the pixels as long as the picture; the last one gone gives them back.
  const QImage copy = held.back();
  held.pop_back();
  EXPECT_EQ(decodedPictureBytes(), before + 3 * 40000);
  EXPECT_TRUE(decodeBitmap(emptyRle(100, 100)).isNull());
  held.clear();
  EXPECT_EQ(decodedPictureBytes(), before + 40000);
  EXPECT_FALSE(decodeBitmap(emptyRle(100, 100)).isNull());
  EXPECT_EQ(decodedPictureBytes(), before + 40000);  // the temporary picture is gone again
}

// Pictures kept for the run may take their pages in one call instead of the heap: the same
// pixels, held against the same budget and given back whole, and as writable in place (the
// keyed drawables are made in their own pixels).
TEST(Bitmap, EitherMemoryHoldsTheSamePicture) {
  for (const QSize size : {QSize(3, 2), QSize(100, 100), QSize(640, 480)}) {
    SCOPED_TRACE(size.width());
    const QByteArray bytes = emptyRle(size.width(), size.height());
    const qsizetype before = decodedPictureBytes();
    {
      QImage heap = decodeBitmap(bytes, nullptr, PictureMemory::Heap);
      QImage mapped = decodeBitmap(bytes, nullptr, PictureMemory::Mapped);
      ASSERT_FALSE(mapped.isNull());
      EXPECT_EQ(mapped, heap);
      EXPECT_EQ(decodedPictureBytes(), before + 2 * qsizetype(size.width()) * size.height() * 4);
      const uchar* pixels = mapped.constBits();
      mapped.setPixel(size.width() - 1, size.height() - 1, 0xFF123456u);
      EXPECT_EQ(mapped.constBits(), pixels);
      EXPECT_EQ(mapped.pixel(size.width() - 1, size.height() - 1), 0xFF123456u);
    }
    EXPECT_EQ(decodedPictureBytes(), before);
  }
}

TEST(Bitmap, NotABitmapAtAll) {
  for (const QByteArray& bytes :
       {QByteArray(), QByteArray("BM"), QByteArray("GIF89a........................"), QByteArray(64, '\0')})
    EXPECT_TRUE(decodeBitmap(bytes).isNull());
}

TEST(Bitmap, LoadBitmapReportsMissingFileAsWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const DiscPaths disc(dir.path());
  try {
    loadBitmap(disc, QStringLiteral("Engine\\Images\\Nope.bmp"));
    FAIL() << "loaded";
  } catch (const DiscError& e) {
    EXPECT_EQ(e.text(), QStringLiteral("Cannot open file Engine\\Images\\Nope.bmp"));
  }
}

TEST(Bitmap, LoadBitmapFindsTheFileInAnyCase) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Engine/Images")));
  QFile file(dir.filePath(QStringLiteral("Engine/Images/Key.bmp")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bmp16({{0x7C1F}}, k555));
  file.close();
  const QImage image = loadBitmap(DiscPaths(dir.path()), QStringLiteral("engine\\IMAGES\\key.BMP"));
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFFu, 0xFF00FFu);

  QFile broken(dir.filePath(QStringLiteral("Engine/Images/Broken.bmp")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("BM not really");
  broken.close();
  EXPECT_THROW(
      {
        try {
          loadBitmap(DiscPaths(dir.path()), QStringLiteral("Engine\\Images\\Broken.bmp"));
        } catch (const DiscError& e) {
          EXPECT_EQ(e.text(), QStringLiteral("Bitmap image is not valid"));
          throw;
        }
      },
      DiscError);
}

}  // namespace
}  // namespace vokt
