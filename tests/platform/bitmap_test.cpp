// Bitmap decoding: the public BMP suite against its reference renderings, and small 16-bit
// pictures built here, where the widening of 5- and 6-bit channels decides whether colour keys
// match.
#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/disc_path.h"
#include "platform/error_report.h"

namespace vokt {
namespace {

QString suiteDir() { return QStringLiteral(VOKT_FIXTURES_DIR "/bmpsuite"); }

#define SKIP_WITHOUT_SUITE()                                                                        \
  do {                                                                                              \
    if (!QDir(suiteDir()).exists()) GTEST_SKIP() << "no BMP suite at " << suiteDir().toStdString(); \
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
