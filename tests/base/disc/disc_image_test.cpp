// SPDX-License-Identifier: GPL-3.0-or-later
// Disc images read in place: every kind of image gives the folder's names and bytes, and
// damaged or hostile images are refused or read in part, never followed out of the tree.
#include "base/disc/disc_image.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>

#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "support/disc_images.h"
#include "support/scoped_env.h"

namespace vokt {
namespace {

using test::ScopedEnv;

using test::ImageKind;

// Bytes that differ from sector to sector, so a read from the wrong place shows.
QByteArray pattern(int size, int seed) {
  // Each byte is i*7 plus 13 for every whole 2048-byte sector before it, plus the seed, cut to
  // eight bits. Since 2048*7 is a multiple of 256, the sector term is what keeps sectors apart:
  // with seed 1, byte 0 is 1 and byte 2048 is (14336+13+1)&0xFF = 14, where without it both would
  // be 1.
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / 2048 * 13 + seed) & 0xFF);
  return bytes;
}

using test::put;

// Runs every test once per ImageKind, each time building the image from the same folder tree so
// reads from the image can be checked against the files themselves.
class DiscImageTest : public testing::TestWithParam<ImageKind> {
 protected:
  // The tree holds a nested file, a file spanning sectors, an empty file, a name without extension
  // and a long mixed-case name, each of which the image kinds store differently.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    tree_ = dir_.filePath(QStringLiteral("tree"));
    put(tree_, QStringLiteral("Engine/Control/Ctr.txt"), "*month\r\nDecember\r\n");
    // 5000 bytes run through sectors of 2048, crossing the ends at 2048 and 4096.
    put(tree_, QStringLiteral("Engine/Images/Window.bmp"), pattern(5000, 1));  // crosses two sector ends
    put(tree_, QStringLiteral("Engine/empty.txt"), {});
    put(tree_, QStringLiteral("README"), "no extension");  // "README.;1" in level-1 names
    put(tree_, QStringLiteral("Database/LongFileName_Mixed.txt"),
        "a long name");  // "LONGFILE.TXT;1" in level 1
  }

  QTemporaryDir dir_;
  QString tree_;
};

TEST_P(DiscImageTest, ReadsTheFolderNamesAndBytes) {
  // Mode1Raw and the kinds after it in the enum are raw-sector images opened through a cue sheet,
  // so they get a .cue name; this relies on the enum's order.
  const bool cue = GetParam() >= ImageKind::Mode1Raw;
  const QString image = test::makeImage(
      tree_, dir_.filePath(cue ? QStringLiteral("disc.cue") : QStringLiteral("disc.iso")), GetParam());
  QString reason;
  // On failure the reason is filled in and printed by the assertion below.
  const auto volume = openVolume(image, &reason);
  ASSERT_TRUE(volume) << reason.toStdString();
  EXPECT_TRUE(volume->isImage());
  EXPECT_EQ(volume->imageId().size(), 16);
  // The same disc path is resolved once inside the image and once on the source folder, so every
  // read can be compared with what was put there.
  const DiscPaths disc(volume);
  const DiscPaths folder(tree_);

  struct Case {
    const char* discPath;
    const char* onFolder;  // nullptr: nothing there
  };
  // The cases cover either separator, any letter case, a leading separator, ".." after a missing
  // folder, the level-1 version suffix (not accepted as part of a path), a missing file and a
  // climb above the root.
  const Case cases[] = {
      {"Engine\\Control\\Ctr.txt", "Engine/Control/Ctr.txt"},
      {"engine/control/CTR.TXT", "Engine/Control/Ctr.txt"},
      {"\\ENGINE\\images\\window.bmp", "Engine/Images/Window.bmp"},
      {"Engine/Missing/../empty.txt", "Engine/empty.txt"},
      {"readme", "README"},
      {"Engine\\Control\\Ctr.txt;1", nullptr},
      {"Engine\\Nothing.txt", nullptr},
      {"..\\..\\etc\\passwd", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.discPath);
    const QString path = QString::fromLatin1(c.discPath);
    // Existence must agree with the table before reading; asserting stops this case from going on
    // to a misleading read comparison.
    ASSERT_EQ(disc.isFile(path), c.onFolder != nullptr);
    if (!c.onFolder) {
      // A path that names nothing must throw rather than give empty bytes.
      EXPECT_THROW(disc.read(path), DiscError);
      continue;
    }
    EXPECT_EQ(disc.read(path), folder.read(path));
    // Inside an image a resolved path is the image's absolute file path, a slash, then the path
    // within it, so it never points into the real file system.
    EXPECT_TRUE(disc.resolve(path)->startsWith(QFileInfo(image).absoluteFilePath() + QLatin1Char('/')));
  }

  // Long names as written, wherever the image has more than level-1 names.
  EXPECT_EQ(disc.isFile(QStringLiteral("Database\\LONGFILENAME_MIXED.TXT")), GetParam() != ImageKind::Level1);
  // Only level-1 images carry the shortened name, so elsewhere it must be missing rather than
  // taken as another spelling.
  EXPECT_EQ(disc.isFile(QStringLiteral("Database\\LONGFILE.TXT")), GetParam() == ImageKind::Level1);

  // Reads at any place, across sector ends and past the end of the file.
  const auto file = disc.open(QStringLiteral("Engine/Images/Window.bmp"));
  ASSERT_TRUE(file);
  const QByteArray whole = pattern(5000, 1);
  // 2040+20 crosses the end at 2048 and 4095+2 the end at 4096; 4990+50 runs past the file's 5000
  // bytes, so only 10 come back; 6000 starts past the end, so nothing does.
  for (const auto& [offset, n] :
       std::initializer_list<std::pair<int, int>>{{2040, 20}, {4095, 2}, {4990, 50}, {6000, 4}}) {
    QByteArray got(n, '\0');
    const qint64 read = file->readAt(offset, got.data(), n);
    // Only the bytes reported as read are compared, so a short read near the end passes as long as
    // its count and content match the file.
    EXPECT_EQ(got.left(int(read)), whole.mid(offset, n)) << offset;
  }

  // The tree lists what the folder holds (level-1 names in capitals).
  QStringList root = volume->list(QString());
  // Level-1 names come back in capitals while other kinds keep the written case; upper-casing and
  // sorting makes every kind compare alike whatever order the volume lists in.
  for (QString& name : root) name = name.toUpper();
  root.sort();
  EXPECT_EQ(root,
            (QStringList{QStringLiteral("DATABASE"), QStringLiteral("ENGINE"), QStringLiteral("README")}));
  // relative gives the volume's own spelling of a path matched ignoring case, which kind then
  // finds as a folder.
  EXPECT_EQ(volume->kind(*disc.relative(QStringLiteral("engine/images"))), DiscVolume::Kind::Folder);
}

// The id follows the image's bytes: a copy under another name in another folder has the same id, a
// remade image another.
TEST(DiscImageId, TheSameContentIsTheSameImageWhereverItLies) {
  QTemporaryDir dir;
  const QString tree = dir.filePath(QStringLiteral("tree"));
  put(tree, QStringLiteral("README"), "an issue");
  const QString image = test::makeImage(tree, dir.filePath(QStringLiteral("a.iso")), ImageKind::Joliet);
  QDir().mkpath(dir.filePath(QStringLiteral("elsewhere")));
  ASSERT_TRUE(QFile::copy(image, dir.filePath(QStringLiteral("elsewhere/b.iso"))));
  put(tree, QStringLiteral("README"), "another issue");
  const QString other = test::makeImage(tree, dir.filePath(QStringLiteral("c.iso")), ImageKind::Joliet);
  const auto a = openVolume(image), b = openVolume(dir.filePath(QStringLiteral("elsewhere/b.iso")));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->imageId(), b->imageId());
  // xorriso stamps the time of making, so even one changed file gives another image.
  EXPECT_NE(a->imageId(), openVolume(other)->imageId());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DiscImageTest,
                         testing::Values(ImageKind::Joliet, ImageKind::Level1, ImageKind::RockRidge,
                                         ImageKind::Mode1Raw, ImageKind::Mode2Raw, ImageKind::Mode1Cue),
                         [](const auto& info) { return std::string(test::imageKindName(info.param)); });

// A Rock Ridge image made from a folder with links: one out to an absolute path, one two levels
// up, one to a file beside it.
TEST(DiscImageLinks, RockRidgeLinksAreLeftOut) {
  QTemporaryDir dir;
  const QString tree = dir.filePath(QStringLiteral("tree"));
  put(tree, QStringLiteral("Exes/setup.exe"), "setup");
  QFile::link(QStringLiteral("/etc/passwd"), tree + QStringLiteral("/Exes/passwd"));
  QFile::link(QStringLiteral("../.."), tree + QStringLiteral("/Exes/up"));
  QFile::link(QStringLiteral("setup.exe"), tree + QStringLiteral("/Exes/again.exe"));
  const auto volume =
      openVolume(test::makeImage(tree, dir.filePath(QStringLiteral("l.iso")), ImageKind::RockRidge));
  ASSERT_TRUE(volume);
  EXPECT_EQ(volume->list(QStringLiteral("Exes")), QStringList{QStringLiteral("setup.exe")});
  const DiscPaths disc(volume);
  // Even the link to a file in the same folder cannot be opened, so links are dropped from the
  // tree whatever they point at.
  for (const char* path : {"Exes/passwd", "Exes/up/etc/passwd", "Exes/again.exe"})
    EXPECT_FALSE(disc.open(QString::fromLatin1(path))) << path;
}

// --- Damaged and hostile images ----------------------------------------------------------

// Values in directory records are stored twice, little-endian then big-endian.
void putBoth(QByteArray& image, qsizetype at, quint32 value) {
  // Value 0x12345678 at offset at gives bytes 78 56 34 12 at at..at+3 and 12 34 56 78 at
  // at+4..at+7.
  for (int i = 0; i < 4; ++i) {
    image[at + i] = char(value >> (8 * i));
    image[at + 7 - i] = char(value >> (8 * i));
  }
}

quint32 littleAt(const QByteArray& image, qsizetype at) {
  quint32 v = 0;
  // Starting from the highest of the four little-endian bytes, each shift makes room for the next
  // lower one.
  for (int i = 3; i >= 0; --i) v = (v << 8) | quint8(image[at + i]);
  return v;
}

// One way of damaging a good image, and what must still hold once it is damaged.
struct HostileCase {
  const char* name;
  std::function<void(QByteArray&)> damage;
  bool opens;
  QStringList readable;    // disc paths that still read
  QStringList unreadable;  // disc paths that do not (missing or failing)
};

// Every case damages a fresh copy of one good level-1 image in memory, writes it to disk and opens
// it, so cases never add up.
TEST(DiscImageHostile, RefusedOrReadInPart) {
  QTemporaryDir dir;
  const QString tree = dir.filePath(QStringLiteral("tree"));
  put(tree, QStringLiteral("ENGINE/CTR.TXT"), "ctr");
  put(tree, QStringLiteral("LOOPDIR/INLOOP.TXT"), "in the loop");
  put(tree, QStringLiteral("BIGDIR/INBIG.TXT"), "in the big one");
  put(tree, QStringLiteral("DOTDOT.TXT"), "dots");
  put(tree, QStringLiteral("SLASHES.TXT"), "slashes");
  put(tree, QStringLiteral("HUGE.TXT"), "huge");
  // The marker lets one case find where this file's data starts; the 10000 bytes after it make the
  // file span several sectors, so cutting 2048 bytes past the marker leaves it incomplete.
  put(tree, QStringLiteral("ZLAST.TXT"), QByteArray("LAST-FILE-CONTENT") + pattern(10000, 3));
  // Level 1 stores every name as upper-case with a ";1" suffix, which is how the cases below find
  // the records they damage.
  const QByteArray base =
      test::readFile(test::makeImage(tree, dir.filePath(QStringLiteral("base.iso")), ImageKind::Level1));
  // This file must still read in every case that opens, showing that damage elsewhere does not
  // spoil the rest of the tree.
  const QStringList fine = {QStringLiteral("Engine/Ctr.txt")};

  // Record offsets follow ISO 9660: +2 holds the first sector of the entry's data and +10 its
  // length, each stored in both byte orders. The cases set lengths or sectors beyond the image,
  // point a folder at the root's own data, or rename records.
  const HostileCase cases[] = {
      {"empty file", [](QByteArray& i) { i.clear(); }, false, {}, {}},
      {"garbage",
       [](QByteArray& i) {
         // A fixed seed makes the garbage the same on every run, so a failure can be reproduced.
         QRandomGenerator random(17);
         for (char& c : i) c = char(random.bounded(256));
       },
       false,
       {},
       {}},
      {"cut before its directory", [](QByteArray& i) { i.truncate(17 * 2048); }, false, {}, {}},
      {"cut within the last file",
       [](QByteArray& i) { i.truncate(i.indexOf("LAST-FILE-CONTENT") + 2048); },
       true,
       fine,
       {QStringLiteral("ZLAST.TXT")}},
      {"file size past the end",
       [](QByteArray& i) { putBoth(i, test::directoryRecord(i, "HUGE.TXT;1") + 10, 0x7FFFFFFF); },
       true,
       fine,
       {QStringLiteral("HUGE.TXT")}},
      {"folder size past the end",
       [](QByteArray& i) { putBoth(i, test::directoryRecord(i, "BIGDIR") + 10, 0xFFFFF800); },
       true,
       fine,
       {QStringLiteral("BIGDIR/INBIG.TXT")}},
      {"folder extent past the end",
       [](QByteArray& i) { putBoth(i, test::directoryRecord(i, "BIGDIR") + 2, 0x7FFFFFF0); },
       true,
       fine,
       {QStringLiteral("BIGDIR/INBIG.TXT")}},
      {"root size past the end",
       [](QByteArray& i) { putBoth(i, test::kRootRecord + 10, 0xFFFFF800); },
       false,
       {},
       {}},
      {"a folder that is the root again",
       [](QByteArray& i) {
         // LOOPDIR's data now starts where the root's does, so it lists the root again. Neither
         // its own file nor ENGINE/CTR.TXT reached through it may read, so this loop is not
         // followed.
         putBoth(i, test::directoryRecord(i, "LOOPDIR") + 2, littleAt(i, test::kRootRecord + 2));
       },
       true,
       fine,
       {QStringLiteral("LOOPDIR/INLOOP.TXT"), QStringLiteral("LOOPDIR/ENGINE/CTR.TXT")}},
      {"a name that is ..",
       [](QByteArray& i) { test::renameRecord(i, "DOTDOT.TXT;1", ".."); },
       true,
       fine,
       {QStringLiteral("DOTDOT.TXT")}},
      {"a name holding separators",
       [](QByteArray& i) { test::renameRecord(i, "SLASHES.TXT;1", "../E\\P/T;1"); },
       true,
       fine,
       {QStringLiteral("SLASHES.TXT"), QStringLiteral("../E/P/T")}},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray image = base;
    c.damage(image);
    const QString path = dir.filePath(QStringLiteral("hostile.iso"));
    QFile::remove(path);
    test::writeFile(path, image);
    QString reason;
    const auto volume = openDiscImage(path, &reason);
    // Whether the image opens must match the case; on a mismatch the reason is printed.
    ASSERT_EQ(bool(volume), c.opens) << reason.toStdString();
    if (!volume) {
      // A refused image must always say why.
      EXPECT_FALSE(reason.isEmpty());
      continue;
    }
    const DiscPaths disc(volume);
    // Readable paths must give bytes; unreadable ones must throw DiscError whether the entry is
    // gone or its data cannot be read.
    for (const QString& p : c.readable) EXPECT_FALSE(disc.read(p).isEmpty()) << p.toStdString();
    for (const QString& p : c.unreadable) EXPECT_THROW(disc.read(p), DiscError) << p.toStdString();
  }
}

// The raw reader takes its cue sheet from a file: a temporary folder that takes none is no
// obstacle while another place does, and when none does the reason says so.
TEST(DiscImageCue, ARawImageOpensWhereverItsSheetCanGo) {
  QTemporaryDir dir;
  const QString tree = dir.filePath(QStringLiteral("tree"));
  put(tree, QStringLiteral("A.TXT"), "a");
  // "plain" is a file, so no folder can ever be made at "plain/tmp"; any variable pointing there
  // offers no place for a sheet.
  test::writeFile(dir.filePath(QStringLiteral("plain")), "a file, not a folder");
  const QByteArray nowhere = dir.filePath(QStringLiteral("plain/tmp")).toUtf8();
  const QByteArray runtime = dir.filePath(QStringLiteral("runtime")).toUtf8();
  const QByteArray cache = dir.filePath(QStringLiteral("cache")).toUtf8();
  // Only the runtime folder is made beforehand; the cache folder is not, so the second case passes
  // only if the reader makes it.
  QDir().mkpath(QString::fromUtf8(runtime));
  // The second image lies in a folder whose name the sheet cannot quote.
  QDir().mkpath(dir.filePath(QStringLiteral("one")));
  // A folder name with double quotes cannot be written inside a quoted FILE line, so this image
  // checks that the sheet does not depend on quoting the image's folder.
  QDir().mkpath(dir.filePath(QStringLiteral("say \"two\"")));
  const QString images[] = {
      test::makeImage(tree, dir.filePath(QStringLiteral("one/disc.cue")), ImageKind::Mode1Raw),
      test::makeImage(tree, dir.filePath(QStringLiteral("say \"two\"/disc.cue")), ImageKind::Mode2Raw),
  };
  struct Case {
    const char* name;
    // The second case gives no runtime folder, so only the cache offers a place.
    QByteArray runtime, temporary, cache;
    bool opens;
  };
  const Case cases[] = {
      {"the temporary folder takes nothing", runtime, nowhere, nowhere, true},
      {"only the cache does", {}, nowhere, cache, true},
      {"nothing does", nowhere, nowhere, nowhere, false},
  };
  for (const QString& image : images) {
    for (const Case& c : cases) {
      SCOPED_TRACE(image.toStdString() + ": " + c.name);
      // Each case sets all three variables that name places a sheet may be written.
      const ScopedEnv runtimeDir("XDG_RUNTIME_DIR", c.runtime);
      const ScopedEnv temporary("TMPDIR", c.temporary);
      const ScopedEnv cacheHome("XDG_CACHE_HOME", c.cache);
      QString reason;
      const auto volume = openDiscImage(image, &reason);
      EXPECT_EQ(bool(volume), c.opens) << reason.toStdString();
      if (volume) {
        // Reading a file shows that the sheet actually led to the data, not only that opening
        // succeeded.
        EXPECT_EQ(DiscPaths(volume).read(QStringLiteral("a.txt")), "a");
      }
      if (!c.opens) {
        EXPECT_TRUE(
            reason.startsWith(QStringLiteral("its raw sectors are read through a cue sheet, and no folder "
                                             "takes one: ")))
            << reason.toStdString();
        // The reason must name the place that was tried.
        EXPECT_TRUE(reason.contains(QString::fromUtf8(nowhere))) << reason.toStdString();
      }
    }
  }
  // The sheets go once read.
  for (const QByteArray& place : {runtime, cache})
    EXPECT_EQ(QDir(QString::fromUtf8(place) + QStringLiteral("/vokt")).entryList(QDir::Files) +
                  QDir(QString::fromUtf8(place)).entryList(QDir::Files),
              QStringList());
}

TEST(DiscImageCue, SheetsThatCannotBeRead) {
  QTemporaryDir dir;
  const QString tree = dir.filePath(QStringLiteral("tree"));
  put(tree, QStringLiteral("A.TXT"), "a");
  // The broken sheets below point at good.bin, the data file beside this sheet, so each fails only
  // for the reason its name gives.
  const QString cue = test::makeImage(tree, dir.filePath(QStringLiteral("good.cue")), ImageKind::Mode1Raw);
  // The good sheet opens, so every failure below comes from the sheet's text alone.
  ASSERT_TRUE(openDiscImage(cue));

  struct Case {
    const char* name;
    QByteArray sheet;
  };
  const Case cases[] = {
      {"no such data file", "FILE \"gone.bin\" BINARY\n TRACK 01 MODE1/2352\n  INDEX 01 00:00:00\n"},
      {"audio first", "FILE \"good.bin\" BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"},
      {"data after a gap", "FILE \"good.bin\" BINARY\n TRACK 01 MODE1/2352\n  INDEX 01 00:02:00\n"},
      {"the wrong sector size", "FILE \"good.bin\" BINARY\n TRACK 01 MODE1/2048\n  INDEX 01 00:00:00\n"},
      {"no track", "FILE \"good.bin\" BINARY\n"},
      {"a file name never closed", "FILE \"good.bin BINARY\n TRACK 01 MODE1/2352\n"},
      {"a folder for its data file", "FILE \"..\" BINARY\n TRACK 01 MODE1/2352\n  INDEX 01 00:00:00\n"},
      {"garbage", QByteArray(3000, '\x7f')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QStringLiteral("bad.cue"));
    // Each case writes over the same bad.cue.
    test::writeFile(path, c.sheet);
    QString reason;
    EXPECT_FALSE(openDiscImage(path, &reason));
    EXPECT_FALSE(reason.isEmpty());
  }

  // Sheets written elsewhere: a whole Windows path, another letter case, tabs.
  test::writeFile(dir.filePath(QStringLiteral("win.cue")),
                  "REM made elsewhere\r\nFILE \"C:\\Rips\\GOOD.BIN\" BINARY\r\n\tTRACK 01 "
                  "MODE1/2352\r\n\t\tINDEX 01 00:00:00\r\n");
  // The sheet names a whole Windows path in other letter case; opening succeeds only if the reader
  // takes the last part of the name and finds it beside the sheet ignoring case.
  const auto volume = openDiscImage(dir.filePath(QStringLiteral("win.cue")));
  ASSERT_TRUE(volume);
  EXPECT_EQ(DiscPaths(volume).read(QStringLiteral("a.txt")), "a");
}

}  // namespace
}  // namespace vokt
