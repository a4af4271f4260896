// SPDX-License-Identifier: GPL-3.0-or-later
// Where the shelf finds discs: which folder is a disc, which holds discs, which neither; every
// kind of entry a folder of discs may hold, each listed or left out, none walked into.
#include "shelf/disc_places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/disc_images.h"
#include "support/fixture_disc.h"

namespace vokt {
namespace {

using test::put;

TEST(DiscPlaces, WhichFolderIsADiscAShelfOrNeither) {
  QTemporaryDir dir;
  const QString r = dir.path();
  struct Case {
    const char* folder;
    std::vector<const char*> files;  // made below the folder; a name ending in '/' is a folder
    FolderKind kind;
  } cases[] = {
      {"engine", {"Engine/"}, FolderKind::DiscRoot},
      {"database-only", {"DATABASE/Control/featur0.txt"}, FolderKind::DiscRoot},
      {"broken-disc", {"Engine/Control/"}, FolderKind::DiscRoot},
      {"engine-is-a-file", {"Engine"}, FolderKind::Neither},
      {"empty", {}, FolderKind::Neither},
      {"documents", {"letter.txt", "photo.bmp", "Photos/"}, FolderKind::Neither},
      {"images", {"issue.iso"}, FolderKind::Shelf},
      {"cue-sheet", {"ISSUE.CUE"}, FolderKind::Shelf},
      {"disc-folder", {"October/Engine/", "notes.txt"}, FolderKind::Shelf},
      // One level deep only: a disc inside a folder of the folder is not found.
      {"two-down", {"1998/October/Engine/"}, FolderKind::Neither},
  };
  for (const Case& c : cases) {
    const QString folder = r + QLatin1Char('/') + QLatin1String(c.folder);
    QDir().mkpath(folder);
    for (const char* file : c.files) {
      const QString name = QString::fromLatin1(file);
      if (name.endsWith(QLatin1Char('/')))
        QDir().mkpath(folder + QLatin1Char('/') + name);
      else
        put(folder, name, "x");
    }
    EXPECT_EQ(folderKind(folder), c.kind) << c.folder;
  }
  EXPECT_EQ(folderKind(r + QStringLiteral("/missing")), FolderKind::Neither);
}

TEST(DiscPlaces, TheFoldersOfTheSettings) {
  const QString home = QDir::homePath();
  EXPECT_EQ(discFoldersOf({QStringLiteral("*CDMUSIC"), QStringLiteral("yes")}), defaultDiscFolders());
  EXPECT_EQ(defaultDiscFolders().first(), home + QStringLiteral("/Discs"));
  EXPECT_EQ(discFoldersOf({QStringLiteral("*discfolders"), QStringLiteral("~/Games/Discs"),
                           QStringLiteral("/srv/discs/"), QStringLiteral(""), QStringLiteral("*CDMUSIC"),
                           QStringLiteral("yes")}),
            (QStringList{home + QStringLiteral("/Games/Discs"), QStringLiteral("/srv/discs")}));
  // The key with no folder after it: no folder at all, as the reader asked.
  EXPECT_TRUE(discFoldersOf({QStringLiteral("*DISCFOLDERS")}).isEmpty());
}

// A folder of everything a reader's download folder may hold. Each disc is listed once, the
// entries that cannot be discs say why, and nothing is walked into or held up on.
TEST(DiscPlaces, AFolderOfEveryKindOfEntry) {
  QTemporaryDir dir;
  const QString shelf = dir.path();
  test::FixtureDisc disc;
  disc.makeMinimal(1);
  put(shelf, QStringLiteral("b-disc/Engine/Control/Ctr.txt"), "*month\r\nMay\r\n");
  put(shelf, QStringLiteral("issue 10.iso"), "not read here");
  put(shelf, QStringLiteral("issue 9.ISO"), "not read here");
  put(shelf, QStringLiteral("notes.txt"), "x");
  QDir(shelf).mkdir(QStringLiteral("Photos"));
  QFile::link(QStringLiteral("loop.iso"), shelf + QStringLiteral("/loop.iso"));
  QFile::link(QStringLiteral("gone.iso.part"), shelf + QStringLiteral("/gone.iso"));
  QFile::link(QStringLiteral("."), shelf + QStringLiteral("/round"));  // back to the folder itself
  QFile::link(QStringLiteral("issue 9.ISO"), shelf + QStringLiteral("/z-again.iso"));  // the same disc
  ASSERT_EQ(::mkfifo(QFile::encodeName(shelf + QStringLiteral("/pipe.iso")).constData(), 0600), 0);

  const QVector<FoundDisc> found = findDiscs({{disc.root()}, {}, {shelf}});
  QStringList seen;
  for (const FoundDisc& f : found)
    seen << QFileInfo(f.path).fileName() + (f.reason.isEmpty() ? QString() : QStringLiteral(": ") + f.reason);
  // The recent disc first, then the folder's by name, numbers by their value.
  EXPECT_EQ(seen.join(QLatin1Char('\n')).toStdString(),
            (QStringList{QFileInfo(disc.root()).fileName(), QStringLiteral("b-disc"),
                         QStringLiteral("gone.iso: a symbolic link to nothing"),
                         QStringLiteral("issue 9.ISO"), QStringLiteral("issue 10.iso"),
                         QStringLiteral("loop.iso: a symbolic link that leads round in a loop"),
                         QStringLiteral("pipe.iso: not a plain file")})
                .join(QLatin1Char('\n'))
                .toStdString());
}

TEST(DiscPlaces, MediaFoldersListOnlyDiscs) {
  QTemporaryDir media;
  QDir().mkpath(media.path() + QStringLiteral("/COVERDISC_98/Engine"));
  QDir().mkpath(media.path() + QStringLiteral("/USB STICK/Music"));
  const QVector<FoundDisc> found = findDiscs({{}, {media.path(), QStringLiteral("/no/such/media")}, {}});
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].path, media.path() + QStringLiteral("/COVERDISC_98"));
  EXPECT_TRUE(found[0].reason.isEmpty());
}

}  // namespace
}  // namespace vokt
