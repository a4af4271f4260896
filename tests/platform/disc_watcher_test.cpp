// SPDX-License-Identifier: GPL-3.0-or-later
// The disc watcher on real files: a change is heard through the file system's notification,
// the reload waits until the writes have settled on the stepped scheduler, and a file or
// folder that appears later, or is saved by renaming over the old one, is watched as well.
#include "platform/disc_watcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/event_loop.h"

namespace vokt {
namespace {

void write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

struct Watched {
  explicit Watched(const QString& disc) : watcher(disc, scheduler) {
    watcher.onSettled = [this] { ++settled; };
  }
  // Waits for the notification, then steps the scheduler through the settle time.
  bool hears() {
    if (!test::runUntil([this] { return watcher.settling(); }, 5000)) return false;
    scheduler.advanceMs(DiscWatcher::kSettleMs - 1);
    if (settled != before) return false;
    scheduler.advanceMs(1);
    return settled == ++before;
  }
  Scheduler scheduler;
  DiscWatcher watcher;
  int settled = 0;
  int before = 0;
};

TEST(DiscWatcher, EachKindOfChangeReloadsOnceTheWritesSettle) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Database/Control")));
  const QString feature = dir.filePath(QStringLiteral("Database/Control/featur0.txt"));
  write(feature, "*FeatureTitle\r\nOne\r\n");
  Watched w(dir.path());

  write(feature, "*FeatureTitle\r\nTwo\r\n");  // a file written in place
  EXPECT_TRUE(w.hears()) << "written in place";

  const QString saved = dir.filePath(QStringLiteral("Database/Control/featur0.txt.new"));
  write(saved, "*FeatureTitle\r\nThree\r\n");  // a new file renamed over the old one
  ASSERT_TRUE(QFile::remove(feature));
  ASSERT_TRUE(QFile::rename(saved, feature));
  EXPECT_TRUE(w.hears()) << "renamed over";
  write(feature, "*FeatureTitle\r\nFour\r\n");  // the renamed file is watched in its turn
  EXPECT_TRUE(w.hears()) << "written after the rename";

  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Database/Images")));  // a new folder
  EXPECT_TRUE(w.hears()) << "new folder";
  write(dir.filePath(QStringLiteral("Database/Images/ImageA0.bmp")), "BM");
  EXPECT_TRUE(w.hears()) << "file in the new folder";
  write(dir.filePath(QStringLiteral("Database/Images/ImageA0.bmp")), "BMBM");
  EXPECT_TRUE(w.hears()) << "that file written again";
}

// Writes that follow each other closer than the settle time are one reload, after the last.
TEST(DiscWatcher, WritesInQuickSuccessionAreOneReloadAfterTheLast) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Ctr.txt"));
  write(file, "a");
  Watched w(dir.path());
  for (int n = 0; n < 3; ++n) {
    write(file, QByteArray(n + 2, 'a'));
    test::runFor(50);  // the write's notification comes in
    ASSERT_TRUE(w.watcher.settling());
    w.scheduler.advanceMs(DiscWatcher::kSettleMs - 10);
  }
  EXPECT_EQ(w.settled, 0);
  w.scheduler.advanceMs(10);
  EXPECT_EQ(w.settled, 1);
}

// A disc image is watched as the one file it is.
TEST(DiscWatcher, AnImageIsOneFile) {
  QTemporaryDir dir;
  const QString image = dir.filePath(QStringLiteral("issue.iso"));
  write(image, QByteArray(2048, '\0'));
  Watched w(image);
  EXPECT_EQ(w.watcher.watchedCount(), 1);
  write(dir.filePath(QStringLiteral("notes.txt")), "beside the image");
  test::runFor(100);
  EXPECT_FALSE(w.watcher.settling());
  write(image, QByteArray(4096, '\0'));
  EXPECT_TRUE(w.hears());
}

}  // namespace
}  // namespace vokt
