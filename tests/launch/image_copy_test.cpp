// SPDX-License-Identifier: GPL-3.0-or-later
// Files started from a disc image are copied out with their folder, once, and nothing is
// ever written outside the image's copy folder, whatever names and links the image holds.
#include "launch/image_copy.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "base/disc/disc_image.h"
#include "support/disc_images.h"

namespace vokt {
namespace {

using test::put;

// Every file and link below `dir`, relative to it, links marked with "->".
QStringList everything(const QString& dir) {
  QStringList found;
  QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    if (info.isDir() && !info.isSymLink()) continue;
    found << QDir(dir).relativeFilePath(info.filePath()) +
                 (info.isSymLink() ? QStringLiteral(" ->") : QString());
  }
  found.sort();
  return found;
}

class ImageCopyTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    tree_ = dir_.filePath(QStringLiteral("tree"));
    put(tree_, QStringLiteral("Exes/Game/setup.exe"),
        QByteArray(300000, 'S'));  // larger than one chunk's sectors
    put(tree_, QStringLiteral("Exes/Game/Data/level1.dat"), "level 1");
    put(tree_, QStringLiteral("Exes/Other/other.exe"), "other");
    put(tree_, QStringLiteral("readme.txt"), "read me");
    put(tree_, QStringLiteral("Engine/Control/Ctr.txt"), "ctr");
    // Links that lead out of the copy folder, and one that stays inside.
    QFile::link(QStringLiteral("/etc/passwd"), tree_ + QStringLiteral("/Exes/Game/passwd"));
    QFile::link(QStringLiteral("../../.."), tree_ + QStringLiteral("/Exes/Game/Data/up"));
    QFile::link(QStringLiteral("setup.exe"), tree_ + QStringLiteral("/Exes/Game/again.exe"));
    image_ = openDiscImage(
        test::makeImage(tree_, dir_.filePath(QStringLiteral("disc.iso")), test::ImageKind::RockRidge));
    ASSERT_TRUE(image_);
    copies_ = dir_.filePath(QStringLiteral("cache/vokt/") + image_->imageId());
  }

  QTemporaryDir dir_;
  QString tree_, copies_;
  std::shared_ptr<const DiscVolume> image_;
};

TEST_F(ImageCopyTest, CopiesTheFolderThatHoldsTheFileOnceAndNothingElse) {
  const QString copy = copyForLaunch(*image_, QStringLiteral("Exes/Game/setup.exe"), copies_);
  EXPECT_EQ(copy, copies_ + QStringLiteral("/Exes/Game/setup.exe"));
  EXPECT_EQ(test::readFile(copy), QByteArray(300000, 'S'));
  EXPECT_EQ(test::readFile(copies_ + QStringLiteral("/Exes/Game/Data/level1.dat")), "level 1");
  // Only the folder's files, in the copy folder: no links, no neighbours, nothing beside it.
  EXPECT_EQ(
      everything(dir_.filePath(QStringLiteral("cache"))),
      (QStringList{QStringLiteral("vokt/") + image_->imageId() + QStringLiteral("/Exes/Game/Data/level1.dat"),
                   QStringLiteral("vokt/") + image_->imageId() + QStringLiteral("/Exes/Game/setup.exe")}));

  // Once: what was started may change its folder, and a second start keeps that.
  put(copies_, QStringLiteral("Exes/Game/Data/level1.dat"), "changed by the game");
  copyForLaunch(*image_, QStringLiteral("Exes/Game/setup.exe"), copies_);
  EXPECT_EQ(test::readFile(copies_ + QStringLiteral("/Exes/Game/Data/level1.dat")), "changed by the game");
}

TEST_F(ImageCopyTest, TargetsThatAreNoFileOfTheImageCopyNothing) {
  struct Case {
    const char* file;
    const char* copy;  // relative to the copy folder
  };
  const Case cases[] = {
      {"Exes/Game/missing.exe", "Exes/Game/missing.exe"},
      {"Exes/Game/passwd", "Exes/Game/passwd"},  // a link, left out of the image's tree
      {"Exes/Game", "Exes/Game"},                // a folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(copyForLaunch(*image_, QString::fromLatin1(c.file), copies_),
              copies_ + QLatin1Char('/') + QString::fromLatin1(c.copy));
  }
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("cache"))));
  // Names that would climb out of the copy folder copy nothing and lead nowhere outside it.
  for (const char* file : {"../../../outside.txt", "Exes/../../x"})
    EXPECT_FALSE(
        QFileInfo::exists(QDir::cleanPath(copyForLaunch(*image_, QString::fromLatin1(file), copies_))))
        << file;
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("cache"))));
}

TEST_F(ImageCopyTest, AFileAtTheRootIsCopiedAlone) {
  copyForLaunch(*image_, QStringLiteral("readme.txt"), copies_);
  EXPECT_EQ(everything(copies_), QStringList{QStringLiteral("readme.txt")});
}

// An image whose directory was tampered with: names that are "..", that hold separators, a
// folder that is its own parent's parent.
TEST(ImageCopyHostile, NothingIsWrittenOutsideTheCopyFolder) {
  QTemporaryDir dir;
  const QString tree = dir.filePath(QStringLiteral("tree"));
  put(tree, QStringLiteral("EXES/GAME/SETUP.EXE"), "setup");
  put(tree, QStringLiteral("EXES/GAME/DOTDOT.TXT"), "dots");
  put(tree, QStringLiteral("EXES/GAME/ABSOLUTE.TXT"), "absolute");
  put(tree, QStringLiteral("EXES/GAME/BACKSLSH.TXT"), "backslashes");
  put(tree, QStringLiteral("EXES/GAME/UPDIR/INSIDE.TXT"), "inside");
  put(tree, QStringLiteral("EXES/GAME/LOOP/X.TXT"), "x");
  QByteArray bytes =
      test::readFile(test::makeImage(tree, dir.filePath(QStringLiteral("l1.iso")), test::ImageKind::Level1));
  test::renameRecord(bytes, "DOTDOT.TXT;1", "..");
  test::renameRecord(bytes, "ABSOLUTE.TXT;1", "/tmp/A.T;1");
  test::renameRecord(bytes, "BACKSLSH.TXT;1", "..\\..\\B;1");
  test::renameRecord(bytes, "UPDIR", "..");
  // LOOP's extent becomes the root folder's.
  const qsizetype loop = test::directoryRecord(bytes, "LOOP");
  bytes.replace(loop + 2, 8, bytes.mid(test::kRootRecord + 2, 8));
  const QString path = dir.filePath(QStringLiteral("hostile.iso"));
  test::writeFile(path, bytes);
  const auto image = openDiscImage(path);
  ASSERT_TRUE(image);

  const QString copies = dir.filePath(QStringLiteral("cache/vokt/id"));
  copyForLaunch(*image, QStringLiteral("EXES/GAME/SETUP.EXE"), copies);
  EXPECT_EQ(everything(dir.filePath(QStringLiteral("cache"))),
            QStringList{QStringLiteral("vokt/id/EXES/GAME/SETUP.EXE")});
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/A.T")));
  EXPECT_EQ(everything(dir.path()).filter(QStringLiteral("cache/")).size(), 1);
}

}  // namespace
}  // namespace vokt
