// SPDX-License-Identifier: GPL-3.0-or-later
// Files started from a disc image are copied out with their folder, once, and nothing is
// ever written outside the image's copy folder, whatever names and links the image holds.
#include "launch/image_copy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>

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

QString record() { return QString::fromLatin1(kCopyRecord); }

class ImageCopyTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    tree_ = dir_.filePath(QStringLiteral("tree"));
    put(tree_, QStringLiteral("Exes/Game/setup.exe"),
        QByteArray(300000, 'S'));  // larger than one chunk's sectors
    put(tree_, QStringLiteral("Exes/Game/Data/level1.dat"), "level 1");
    put(tree_, QStringLiteral("Exes/Other/other.exe"), "other");
    put(tree_, QStringLiteral("Exes/INSTALL.EXE"), "install");
    put(tree_, QStringLiteral("Exes/install.dat"), "install data");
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
  const QString copy = copyForLaunch(*image_, QStringLiteral("Exes/Game/setup.exe"), copies_).copy;
  EXPECT_EQ(copy, copies_ + QStringLiteral("/Exes/Game/setup.exe"));
  EXPECT_EQ(test::readFile(copy), QByteArray(300000, 'S'));
  EXPECT_EQ(test::readFile(copies_ + QStringLiteral("/Exes/Game/Data/level1.dat")), "level 1");
  // Only the folder's files, in the copy folder: no links, no neighbours, nothing beside it.
  EXPECT_EQ(
      everything(dir_.filePath(QStringLiteral("cache"))),
      (QStringList{QStringLiteral("vokt/") + image_->imageId() + QStringLiteral("/") + record(),
                   QStringLiteral("vokt/") + image_->imageId() + QStringLiteral("/Exes/Game/Data/level1.dat"),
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
    EXPECT_EQ(copyForLaunch(*image_, QString::fromLatin1(c.file), copies_).copy,
              copies_ + QLatin1Char('/') + QString::fromLatin1(c.copy));
  }
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("cache"))));
  // Names that would climb out of the copy folder copy nothing and lead nowhere outside it.
  for (const char* file : {"../../../outside.txt", "Exes/../../x"})
    EXPECT_FALSE(
        QFileInfo::exists(QDir::cleanPath(copyForLaunch(*image_, QString::fromLatin1(file), copies_).copy)))
        << file;
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("cache"))));
}

TEST_F(ImageCopyTest, AFileAtTheRootIsCopiedAlone) {
  copyForLaunch(*image_, QStringLiteral("readme.txt"), copies_);
  EXPECT_EQ(everything(copies_), (QStringList{record(), QStringLiteral("readme.txt")}));
}

// A disc with `room` bytes left: a write takes what fits, the next one fails as a full disk
// does. `claims` makes a write say it wrote all it was given, whatever it wrote.
struct FullDisk {
  qint64 room;
  bool claims = false;
  ssize_t operator()(int fd, const void* data, size_t n) {
    if (room <= 0 && !claims) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t put = ::write(fd, data, size_t(std::min<qint64>(qint64(n), std::max<qint64>(room, 0))));
    if (put > 0) room -= put;
    return claims ? ssize_t(n) : put;
  }
};

TEST_F(ImageCopyTest, AFullDiskKeepsNoPartialCopyAndSaysWhich) {
  const QString setup = copies_ + QStringLiteral("/Exes/Game/setup.exe");
  struct Case {
    qint64 room;
    bool claims;
    const char* failing;  // the file named in the message
    bool setupKept;       // whether the program's own copy is there, whole
  };
  const Case cases[] = {
      {0, false, "Exes/Game/setup.exe", false},
      {1000, false, "Exes/Game/setup.exe", false},
      {299999, false, "Exes/Game/setup.exe", false},
      {1000, true, "Exes/Game/setup.exe", false},  // writes that say more than they wrote
      {300003, false, "Exes/Game/Data/level1.dat", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    QDir(copies_).removeRecursively();
    CopyOptions full;
    full.write = FullDisk{c.room, c.claims};
    const CopyResult result = copyForLaunch(*image_, QStringLiteral("Exes/Game/setup.exe"), copies_, full);
    EXPECT_EQ(result.failure, QStringLiteral("Cannot copy %1 out of the disc image: No space left on device")
                                  .arg(QString::fromLatin1(c.failing)));
    EXPECT_EQ(QFileInfo::exists(setup), c.setupKept);
    if (c.setupKept) {
      EXPECT_EQ(test::readFile(setup), QByteArray(300000, 'S'));
    }
    // Nothing half written stays, under its name or another.
    const QStringList left = everything(copies_);
    EXPECT_EQ(left.filter(QStringLiteral("level1")), QStringList());
    EXPECT_EQ(left.filter(QStringLiteral(".part")), QStringList());

    // With room again the copy is made whole.
    const CopyResult again = copyForLaunch(*image_, QStringLiteral("Exes/Game/setup.exe"), copies_);
    EXPECT_EQ(again.failure, QString());
    EXPECT_EQ(test::readFile(setup), QByteArray(300000, 'S'));
    EXPECT_EQ(test::readFile(copies_ + QStringLiteral("/Exes/Game/Data/level1.dat")), "level 1");
  }
}

// A copy found in place that this did not make whole (an older copy cut short) is checked
// against the image and made again when it differs.
TEST_F(ImageCopyTest, AnExistingCopyThatDoesNotMatchIsMadeAgain) {
  QByteArray lastChanged(300000, 'S');
  lastChanged[299999] = 'x';
  for (const QByteArray& found :
       {QByteArray(), QByteArray(1000, 'S'), QByteArray(300000, '\0'), lastChanged}) {
    SCOPED_TRACE(found.size());
    QDir(copies_).removeRecursively();
    put(copies_, QStringLiteral("Exes/Game/setup.exe"), found);
    copyForLaunch(*image_, QStringLiteral("Exes/Game/setup.exe"), copies_);
    EXPECT_EQ(test::readFile(copies_ + QStringLiteral("/Exes/Game/setup.exe")), QByteArray(300000, 'S'));
  }
}

// A link where a copy goes is replaced by the copy; whatever it leads to is left alone.
TEST_F(ImageCopyTest, ALinkAtACopysPlaceIsNeverFollowed) {
  const QString outside = dir_.filePath(QStringLiteral("outside"));
  put(outside, QStringLiteral("kept.txt"), "the reader's own");
  for (const char* target : {"new.exe", "kept.txt"}) {
    SCOPED_TRACE(target);
    QDir(copies_).removeRecursively();
    QDir().mkpath(copies_ + QStringLiteral("/Exes/Game"));
    ASSERT_TRUE(QFile::link(outside + QLatin1Char('/') + QString::fromLatin1(target),
                            copies_ + QStringLiteral("/Exes/Game/setup.exe")));
    const CopyResult result = copyForLaunch(*image_, QStringLiteral("Exes/Game/setup.exe"), copies_);
    EXPECT_EQ(result.failure, QString());
    EXPECT_FALSE(QFileInfo(result.copy).isSymLink());
    EXPECT_EQ(test::readFile(result.copy), QByteArray(300000, 'S'));
    EXPECT_EQ(everything(outside), QStringList{QStringLiteral("kept.txt")});
    EXPECT_EQ(test::readFile(outside + QStringLiteral("/kept.txt")), "the reader's own");
  }
}

// A folder of the copy that is a link would take the copy elsewhere: refused, with the reason.
// The folders above the copy folder are the reader's to place.
TEST_F(ImageCopyTest, AFolderOnTheWayThatIsALinkIsRefused) {
  const QString outside = dir_.filePath(QStringLiteral("outside"));
  for (const char* folder : {"", "/Exes", "/Exes/Game", "/Exes/Game/Data"}) {
    SCOPED_TRACE(folder);
    QDir(copies_).removeRecursively();
    QDir(outside).removeRecursively();
    QDir().mkpath(outside);
    const QString link = copies_ + QString::fromLatin1(folder);
    QDir().mkpath(QFileInfo(link).path());
    ASSERT_TRUE(QFile::link(outside, link));
    const CopyResult result = copyForLaunch(*image_, QStringLiteral("Exes/Game/setup.exe"), copies_);
    EXPECT_TRUE(result.failure.startsWith(QStringLiteral("Cannot copy "))) << result.failure.toStdString();
    EXPECT_TRUE(result.failure.endsWith(link + QStringLiteral(" is a symbolic link")))
        << result.failure.toStdString();
    EXPECT_EQ(everything(outside), QStringList());
    QFile::remove(link);
  }
  QDir(copies_).removeRecursively();
  // The cache folder itself, and the folders above the copy folder, may be links.
  const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere"));
  QDir().mkpath(elsewhere);
  ASSERT_TRUE(QFile::link(elsewhere, dir_.filePath(QStringLiteral("linked"))));
  const QString linkedCopies = dir_.filePath(QStringLiteral("linked/vokt/id"));
  const CopyResult result = copyForLaunch(*image_, QStringLiteral("Exes/Game/setup.exe"), linkedCopies);
  EXPECT_EQ(result.failure, QString());
  EXPECT_EQ(test::readFile(elsewhere + QStringLiteral("/vokt/id/Exes/Game/setup.exe")),
            QByteArray(300000, 'S'));
}

TEST_F(ImageCopyTest, ACopyFolderThatCannotBeMadeIsSaid) {
  test::writeFile(dir_.filePath(QStringLiteral("cache")), "a file where the cache goes");
  const CopyResult result = copyForLaunch(*image_, QStringLiteral("Exes/Game/setup.exe"), copies_);
  EXPECT_EQ(result.failure,
            QStringLiteral("Cannot copy Exes/Game/setup.exe out of the disc image: %1: Not a directory")
                .arg(copies_));
}

// Launch targets share Exes/, and the root holds the whole disc: from there a program takes
// its folder's files, not the other programs' folders below.
TEST_F(ImageCopyTest, AProgramInASharedFolderTakesItsFilesNotItsSubfolders) {
  copyForLaunch(*image_, QStringLiteral("Exes/INSTALL.EXE"), copies_);
  EXPECT_EQ(everything(copies_),
            (QStringList{record(), QStringLiteral("Exes/INSTALL.EXE"), QStringLiteral("Exes/install.dat")}));
}

TEST_F(ImageCopyTest, ProgressNamesEachFileAndCanStopTheCopy) {
  QStringList files;
  qint64 last = -1, total = 0;
  CopyOptions watched;
  watched.progress = [&](const QString& file, qint64 done, qint64 all) {
    files << file;
    EXPECT_GE(done, last);
    last = done;
    total = all;
    return true;
  };
  EXPECT_EQ(copyForLaunch(*image_, QStringLiteral("Exes/Game/setup.exe"), copies_, watched).failure,
            QString());
  EXPECT_TRUE(files.contains(QStringLiteral("Exes/Game/Data/level1.dat")));
  EXPECT_EQ(total, 300000 + 7);
  EXPECT_EQ(last, total);

  QDir(copies_).removeRecursively();
  CopyOptions stopped;
  stopped.progress = [](const QString&, qint64, qint64) { return false; };
  const CopyResult result = copyForLaunch(*image_, QStringLiteral("Exes/Game/setup.exe"), copies_, stopped);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.failure, QString());
  EXPECT_EQ(everything(copies_), QStringList());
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
  EXPECT_EQ(
      everything(dir.filePath(QStringLiteral("cache"))),
      (QStringList{QStringLiteral("vokt/id/") + record(), QStringLiteral("vokt/id/EXES/GAME/SETUP.EXE")}));
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/A.T")));
  EXPECT_EQ(everything(dir.path()).filter(QStringLiteral("cache/")).size(), 2);
}

}  // namespace
}  // namespace vokt
