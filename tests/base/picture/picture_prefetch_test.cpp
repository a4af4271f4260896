// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/picture/picture_prefetch.h"

#include <gtest/gtest.h>

#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "base/picture/bitmap.h"
#include "support/fixture_disc.h"

namespace vokt::test {
namespace {

// Loading through prefetched pictures gives exactly what loading the files gives, errors included.
TEST(PicturePrefetch, LoadingSeesTheSamePicturesAndErrors) {
  FixtureDisc disc;
  disc.writeBmp(QStringLiteral("Engine/Images/a.bmp"), 7, 5, 0x123456, 0xFF00FF);
  disc.writeBmp(QStringLiteral("Engine/Images/skipped.bmp"), 3, 3, 0x00FF00);
  disc.write(QStringLiteral("Engine/Images/broken.bmp"), QStringLiteral("BM not a picture"));
  PicturePrefetch prefetch;
  prefetch.start(disc.root(), {QStringLiteral("engine/IMAGES"), QStringLiteral("Missing/Folder")},
                 [](const QString&, const QString& name) { return name != QLatin1String("skipped.bmp"); });
  DiscPaths paths(disc.root());
  paths.setPrefetch(&prefetch);
  // The loading's turn for other work comes before each picture asked of the prefetch.
  int turns = 0;
  prefetch.beforeTake = [&turns] { ++turns; };

  const QImage a = loadBitmap(paths, QStringLiteral("Engine\\Images\\A.BMP"));
  EXPECT_EQ(a.size(), QSize(7, 5));
  EXPECT_EQ(a.pixel(0, 0) & 0xFFFFFFu, 0xFF00FFu);
  EXPECT_EQ(a.pixel(1, 1) & 0xFFFFFFu, 0x123456u);
  // Handed out once; a second load reads the file again, with the same result.
  EXPECT_EQ(loadBitmap(paths, QStringLiteral("Engine/Images/a.bmp")), a);
  EXPECT_EQ(loadBitmap(paths, QStringLiteral("Engine/Images/skipped.bmp")).size(), QSize(3, 3));
  EXPECT_EQ(turns, 3);

  auto message = [&](const QString& path) {
    try {
      loadBitmap(paths, path);
    } catch (const DiscError& e) {
      return e.text();
    }
    return QString();
  };
  EXPECT_EQ(message(QStringLiteral("Engine\\Images\\broken.bmp")),
            QStringLiteral("Bitmap image is not valid"));
  EXPECT_EQ(message(QStringLiteral("Engine\\Images\\none.bmp")),
            QStringLiteral("Cannot open file Engine\\Images\\none.bmp"));
  EXPECT_EQ(message(QStringLiteral("Engine\\Images")), QStringLiteral("Cannot open file Engine\\Images"));
}

// Once the loading is over, what it did not take is let go: the decoded pictures' memory
// goes back to what it was before the prefetch.
TEST(PicturePrefetch, ReleaseLetsGoOfWhatWasNotTaken) {
  FixtureDisc disc;
  disc.writeBmp(QStringLiteral("Engine/Images/taken.bmp"), 300, 200, 0x123456);
  disc.writeBmp(QStringLiteral("Engine/Images/left.bmp"), 400, 300, 0x654321);
  const qsizetype before = decodedPictureBytes();
  PicturePrefetch prefetch;
  prefetch.start(disc.root(), {QStringLiteral("Engine/Images")},
                 [](const QString&, const QString&) { return true; });
  DiscPaths paths(disc.root());
  paths.setPrefetch(&prefetch);
  {
    const QImage taken = loadBitmap(paths, QStringLiteral("Engine/Images/taken.bmp"));
    EXPECT_EQ(taken.size(), QSize(300, 200));
  }
  EXPECT_EQ(prefetch.listed(), 2);
  prefetch.release();
  EXPECT_EQ(decodedPictureBytes(), before);
  // Released, it hands out nothing more: the loading reads the file itself.
  EXPECT_EQ(loadBitmap(paths, QStringLiteral("Engine/Images/left.bmp")).size(), QSize(400, 300));
}

}  // namespace
}  // namespace vokt::test
