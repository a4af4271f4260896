// SPDX-License-Identifier: GPL-3.0-or-later
// What the shelf shows of each disc, read once: the cards of good, broken and foreign images
// and of a disc folder, kept by path, size and time so a second opening reads no disc again;
// and the discs opened recently, kept across a restart.
#include "shelf/shelf_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>
#include <ctime>

#include "shelf/disc_places.h"
#include "shelf/recent_discs.h"
#include "support/disc_images.h"
#include "support/fixture_disc.h"
#include "support/scoped_env.h"

namespace vokt {
namespace {

using test::FixtureDisc;
using test::ImageKind;

// Every card of a folder's discs, read on the pool's threads as the shelf reads them.
QVector<DiscCard> cardsOf(ShelfCache& cache, const QString& folder) {
  QVector<FoundDisc> found = findDiscs({{}, {}, {folder}});
  return QtConcurrent::blockingMapped(found, [&cache](const FoundDisc& f) {
    if (!f.reason.isEmpty()) return DiscCard{f.path, discName(f.path), {}, {}, f.reason};
    return cache.card(f.path);
  });
}

QString describe(const DiscCard& card) {
  QString text = card.name + QStringLiteral(" | ") + card.title + QStringLiteral(" | ");
  text += card.picture.isNull()
              ? QStringLiteral("no picture")
              : QStringLiteral("%1x%2").arg(card.picture.width()).arg(card.picture.height());
  if (!card.readable()) text += QStringLiteral(" | ") + card.reason;
  return text;
}

class ShelfCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    disc.makeMinimal(1);
    shelf = dir.filePath(QStringLiteral("shelf"));
    QDir().mkpath(shelf);
    image = test::makeImage(disc.root(), shelf + QStringLiteral("/December.iso"), ImageKind::Joliet);
  }
  QTemporaryDir dir;
  FixtureDisc disc;
  QString shelf, image;
  QString cacheFolder() const { return dir.filePath(QStringLiteral("cache")); }
};

TEST_F(ShelfCacheTest, EveryDiscShownOrReportedAndReadOnce) {
  test::makeImage(disc.root(), shelf + QStringLiteral("/raw.cue"), ImageKind::Mode1Raw);
  // A disc folder without its credits picture or control files: its name, no picture.
  QDir().mkpath(shelf + QStringLiteral("/Bare/Database"));
  // Broken: the first sectors of a good image, and text under an image's name.
  test::writeFile(shelf + QStringLiteral("/cut.iso"), test::readFile(image).left(40 * 1024));
  test::writeFile(shelf + QStringLiteral("/readme.iso"), "This is not an image.\n");
  // Something else: an image of a folder of documents, and a picture named as an image.
  FixtureDisc other;
  other.write(QStringLiteral("Docs/readme.txt"), QStringLiteral("hello"));
  test::makeImage(other.root(), shelf + QStringLiteral("/documents.iso"), ImageKind::RockRidge);
  other.writeBmp(QStringLiteral("photo.bmp"), 64, 48, 0x336699);
  QFile::copy(other.root() + QStringLiteral("/photo.bmp"), shelf + QStringLiteral("/photo.iso"));
  QFile::link(QStringLiteral("loop.iso"), shelf + QStringLiteral("/loop.iso"));
  // Unreadable: refused by its permissions (except to the superuser, who reads it).
  test::writeFile(shelf + QStringLiteral("/locked.iso"), test::readFile(image));
  QFile::setPermissions(shelf + QStringLiteral("/locked.iso"), QFileDevice::Permissions());
  const bool superuser = ::geteuid() == 0;

  ShelfCache cache(cacheFolder());
  QStringList seen;
  for (const DiscCard& card : cardsOf(cache, shelf)) seen << describe(card);
  const QString cover = QStringLiteral("holds neither an Engine nor a Database folder: not a cover disc");
  EXPECT_EQ(seen.size(), 9) << seen.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(seen[0], QStringLiteral("Bare |  | no picture"));
  EXPECT_TRUE(seen[1].startsWith(QStringLiteral("cut.iso |  | no picture | "))) << seen[1].toStdString();
  EXPECT_EQ(seen[2], QStringLiteral("December.iso | December 2026 | 128x96"));
  EXPECT_EQ(seen[3], QStringLiteral("documents.iso |  | no picture | ") + cover);
  EXPECT_EQ(seen[4], superuser ? QStringLiteral("locked.iso | December 2026 | 128x96")
                               : QStringLiteral("locked.iso |  | no picture | the file cannot be read: "
                                                "permission denied"));
  EXPECT_EQ(seen[5], QStringLiteral("loop.iso |  | no picture | a symbolic link that leads round in a loop"));
  EXPECT_TRUE(seen[6].startsWith(QStringLiteral("photo.iso |  | no picture | "))) << seen[6].toStdString();
  EXPECT_EQ(seen[7], QStringLiteral("raw.cue | December 2026 | 128x96"));
  EXPECT_TRUE(seen[8].startsWith(QStringLiteral("readme.iso |  | no picture | "))) << seen[8].toStdString();
  EXPECT_EQ(cache.discsRead(), 8);  // all but the loop, which is never opened

  // The second opening: every card as before, and no disc read again but the one refused.
  ShelfCache again(cacheFolder());
  QStringList seenAgain;
  for (const DiscCard& card : cardsOf(again, shelf)) seenAgain << describe(card);
  EXPECT_EQ(seenAgain, seen);
  EXPECT_EQ(again.discsRead(), superuser ? 0 : 1);
}

TEST_F(ShelfCacheTest, AChangedDiscIsReadAgain) {
  ShelfCache cache(cacheFolder());
  EXPECT_EQ(cache.card(image).title, QStringLiteral("December 2026"));
  EXPECT_EQ(cache.discsRead(), 1);
  EXPECT_FALSE(cache.kept(image).path.isEmpty());
  // Another issue written over it, a different size and time.
  disc.setControl(QStringLiteral("*month"), QStringLiteral("January"));
  QFile::remove(image);
  test::makeImage(disc.root(), image, ImageKind::Joliet);
  QFile(image).open(QIODevice::ReadWrite);
  ::utime(QFile::encodeName(image).constData(), nullptr);
  ShelfCache later(cacheFolder());
  EXPECT_EQ(later.card(image).title, QStringLiteral("January 2026"));
  EXPECT_EQ(later.discsRead(), 1);
  // A cache file cut short is no card: the disc is read.
  for (const QString& name : QDir(cacheFolder()).entryList(QDir::Files))
    QFile::resize(cacheFolder() + QLatin1Char('/') + name, 10);
  ShelfCache cut(cacheFolder());
  EXPECT_EQ(cut.card(image).title, QStringLiteral("January 2026"));
  EXPECT_EQ(cut.discsRead(), 1);

  // A disc folder whose control file is written: the folder's own time stays, the card is
  // read again all the same.
  EXPECT_EQ(cut.card(disc.root()).title, QStringLiteral("January 2026"));
  const auto folderTime = QFileInfo(disc.root()).lastModified();
  disc.setControl(QStringLiteral("*month"), QStringLiteral("March"));
  const QString control = disc.root() + QStringLiteral("/Engine/Control/Ctr.txt");
  const utimbuf soon{std::time(nullptr) + 5, std::time(nullptr) + 5};
  ASSERT_EQ(::utime(QFile::encodeName(control).constData(), &soon), 0);
  ASSERT_EQ(QFileInfo(disc.root()).lastModified(), folderTime);
  ShelfCache edited(cacheFolder());
  EXPECT_EQ(edited.card(disc.root()).title, QStringLiteral("March 2026"));
  EXPECT_EQ(edited.discsRead(), 1);
}

// Five hundred images of one issue (links to one file, each its own path), as a reader's collection: every
// card read on the first opening, none on the second.
TEST_F(ShelfCacheTest, FiveHundredImagesReadOnce) {
  for (int i = 0; i < 500; ++i)
    ASSERT_EQ(
        ::link(QFile::encodeName(image).constData(),
               QFile::encodeName(shelf + QStringLiteral("/issue-%1.iso").arg(i, 3, 10, QLatin1Char('0')))
                   .constData()),
        0);
  ShelfCache cache(cacheFolder());
  const QVector<DiscCard> cards = cardsOf(cache, shelf);
  ASSERT_EQ(cards.size(), 501);
  for (const DiscCard& card : cards) {
    EXPECT_TRUE(card.readable()) << card.path.toStdString() << ": " << card.reason.toStdString();
    EXPECT_EQ(card.picture.size(), kCardPictureSize) << card.path.toStdString();
  }
  EXPECT_EQ(cache.discsRead(), 501);
  ShelfCache again(cacheFolder());
  EXPECT_EQ(cardsOf(again, shelf).size(), 501);
  EXPECT_EQ(again.discsRead(), 0);
}

TEST(RecentDiscs, SurviveARestartAndDropDiscsThatAreGone) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("state/vokt/recent.txt"));
  FixtureDisc a, b, c;
  EXPECT_TRUE(loadRecentDiscs(file).isEmpty());
  EXPECT_TRUE(rememberDisc(a.root(), file));
  EXPECT_TRUE(rememberDisc(b.root(), file));
  EXPECT_TRUE(rememberDisc(c.root(), file));
  EXPECT_TRUE(rememberDisc(a.root(), file));  // again: first, once
  // Read afresh from the file, as the next start reads it.
  EXPECT_EQ(loadRecentDiscs(file), (QStringList{a.root(), c.root(), b.root()}));
  QDir(c.root()).removeRecursively();
  EXPECT_EQ(loadRecentDiscs(file), (QStringList{a.root(), b.root()}));
  // A list of paths and nothing else.
  EXPECT_EQ(test::readFile(file),
            (QStringList{a.root(), c.root(), b.root()}.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  // A disc that is away (a stick pulled out) keeps its place when another is opened, and is
  // shown again once it is back.
  EXPECT_TRUE(rememberDisc(b.root(), file));
  EXPECT_EQ(loadRecentDiscs(file), (QStringList{b.root(), a.root()}));
  QDir().mkpath(c.root());
  EXPECT_EQ(loadRecentDiscs(file), (QStringList{b.root(), a.root(), c.root()}));
  // The oldest go past the count.
  QTemporaryDir many;
  for (int i = 0; i < kRecentDiscCount + 5; ++i) {
    const QString disc = many.filePath(QString::number(i));
    QDir().mkpath(disc);
    rememberDisc(disc, file);
  }
  const QStringList kept = loadRecentDiscs(file);
  ASSERT_EQ(kept.size(), kRecentDiscCount);
  EXPECT_EQ(kept.first(), many.filePath(QString::number(kRecentDiscCount + 4)));
}

TEST(RecentDiscs, TheFileLiesUnderTheStateHome) {
  {
    test::ScopedEnv state("XDG_STATE_HOME", "/var/tmp/state");
    EXPECT_EQ(recentDiscsFile(), QStringLiteral("/var/tmp/state/vokt/recent.txt"));
  }
  test::ScopedEnv none("XDG_STATE_HOME", {});
  EXPECT_EQ(recentDiscsFile(), QDir::homePath() + QStringLiteral("/.local/state/vokt/recent.txt"));
}

}  // namespace
}  // namespace vokt
