// SPDX-License-Identifier: GPL-3.0-or-later
// Picking the banner adverts: the entry count, the pick that never reaches the last entry, the
// lookup that falls back to the first two lines, and the order of the generator's draws.
#include "media/banners.h"

#include <gtest/gtest.h>

#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "base/random.h"
#include "base/scheduler.h"
#include "stage/stage_state.h"
#include "support/fixture_disc.h"
#include "support/recording_ports.h"

namespace vokt::test {
namespace {

QStringList entries(std::initializer_list<int> numbers) {
  QStringList lines;
  for (int n : numbers)
    lines << QStringLiteral("*%1").arg(n) << QStringLiteral("ad%1.gif").arg(n)
          << QStringLiteral("link%1").arg(n);
  return lines;
}

// A menu on a disc holding only the three banner files.
struct Banners {
  Banners(const QStringList& slot1, const QStringList& slot2 = entries({1}),
          const QStringList& slot3 = entries({1}))
      : paths((write(slot1, slot2, slot3), disc.root())) {}
  void write(const QStringList& s1, const QStringList& s2, const QStringList& s3) {
    disc.writeLines(QStringLiteral("Database/Control/gban1.txt"), s1);
    disc.writeLines(QStringLiteral("Database/Control/gban2.txt"), s2);
    disc.writeLines(QStringLiteral("Database/Control/gban3.txt"), s3);
  }
  // Loads with the generator at `seed`; false when loading failed.
  bool load(std::uint32_t seed = 0) {
    m.random.setSeed(seed);
    return m.guarded([this] { LoadBanners(m); });
  }

  FixtureDisc disc;
  DiscPaths paths;
  Scheduler scheduler;
  RecordingErrorSink errors;
  RecordingPorts ports;
  Menu m{scheduler, paths, errors, ports};
};

// The entry a slot shows for a draw from the generator at `seed`, as the pick rule gives it.
int pickFor(std::uint32_t seed, int count) {
  if (count < 2) return 1;
  Random r;
  r.setSeed(seed);
  return std::max(1, r.next(count));
}

TEST(Banners, CountAndPickTable) {
  const struct {
    const char* name;
    QStringList lines;
    int count;
  } cases[] = {
      {"single entry", entries({1}), 1},
      {"two entries", entries({1, 2}), 2},
      {"three entries", entries({1, 2, 3}), 3},
      {"gap", entries({1, 5}), 5},
      {"out of order", entries({3, 1, 2}), 3},
      {"no entries", {QStringLiteral("x.gif"), QStringLiteral("x-link")}, 1},
  };
  for (const auto& c : cases) {
    Banners b(c.lines);
    for (std::uint32_t seed : {0u, 1u, 2u, 7u, 12345u, 0xDEADBEEFu}) {
      ASSERT_TRUE(b.load(seed)) << c.name;
      EXPECT_EQ(b.m.BannerCount1, c.count) << c.name;
      const int r = pickFor(seed, c.count);
      const qsizetype at = c.lines.indexOf(QStringLiteral("*%1").arg(r));
      // A number without a key line takes the first two lines of the file.
      EXPECT_EQ(b.m.BannerGif1, c.lines[at + 1]) << c.name << " seed " << seed;
      EXPECT_EQ(b.m.BannerLink1, c.lines[at + 2]) << c.name << " seed " << seed;
    }
  }
}

// Over many starts: with two entries always the first; with three never the third; with
// "*1" and "*5" the picks 2 to 4 show the fallback lines, and 5 never comes.
TEST(Banners, WhichEntriesCanAppear) {
  const struct {
    QStringList lines;
    QStringList possible;
  } cases[] = {
      {entries({1, 2}), {QStringLiteral("ad1.gif")}},
      {entries({1, 2, 3}), {QStringLiteral("ad1.gif"), QStringLiteral("ad2.gif")}},
      {entries({1, 5}), {QStringLiteral("ad1.gif"), QStringLiteral("*1")}},
  };
  for (const auto& c : cases) {
    QStringList seen;
    Banners b(c.lines);
    for (std::uint32_t seed = 0; seed < 60; ++seed) {
      ASSERT_TRUE(b.load(seed * 2654435761u));
      if (!seen.contains(b.m.BannerGif1)) seen << b.m.BannerGif1;
    }
    seen.sort();
    QStringList expected = c.possible;
    expected.sort();
    EXPECT_EQ(seen, expected) << c.lines.join(QLatin1Char(' ')).toStdString();
  }
}

// "*01" is not entry 1: the count stays 0, entry 1 is looked for and not found, and the first
// two lines stand in.
TEST(Banners, LeadingZeroIsNoEntry) {
  Banners b({QStringLiteral("*01"), QStringLiteral("zero.gif"), QStringLiteral("zero-link")});
  ASSERT_TRUE(b.load());
  EXPECT_EQ(b.m.BannerCount1, 1);
  EXPECT_EQ(b.m.BannerGif1, QStringLiteral("*01"));
  EXPECT_EQ(b.m.BannerLink1, QStringLiteral("zero.gif"));
}

// The three slots draw from the one generator in slot order.
TEST(Banners, SlotsDrawInOrder) {
  Banners b(entries({1, 2, 3, 4}), entries({1, 2}), entries({1, 2, 3, 4, 5, 6}));
  ASSERT_TRUE(b.load(99));
  Random r;
  r.setSeed(99);
  const int p1 = std::max(1, r.next(4));
  const int p2 = std::max(1, r.next(2));
  const int p3 = std::max(1, r.next(6));
  EXPECT_EQ(b.m.BannerGif1, QStringLiteral("ad%1.gif").arg(p1));
  EXPECT_EQ(b.m.BannerGif2, QStringLiteral("ad%1.gif").arg(p2));
  EXPECT_EQ(b.m.BannerLink3, QStringLiteral("link%1").arg(p3));
  EXPECT_EQ(b.m.random.seed(), r.seed());
  EXPECT_EQ(b.m.BannerCount3, 6);
}

// Key lines are found without regard to letter case; the GIF path is kept as written.
TEST(Banners, ValuesAreKeptAsWritten) {
  Banners b({QStringLiteral("*1"), QStringLiteral("Database\\Images\\Ad One.GIF"), QString()});
  ASSERT_TRUE(b.load());
  EXPECT_EQ(b.m.BannerGif1, QStringLiteral("Database\\Images\\Ad One.GIF"));
  // An empty link is stored empty: a click on the slot then starts nothing.
  EXPECT_EQ(b.m.BannerLink1, QString());
}

TEST(Banners, MissingOrShortFilesFail) {
  {
    Banners b(entries({1}));
    b.disc.remove(QStringLiteral("Database/Control/gban2.txt"));
    EXPECT_FALSE(b.load());
    EXPECT_EQ(b.errors.reports, QStringList{QStringLiteral("Cannot open file Database\\Control\\gban2.txt")});
    // The files are all read before any pick.
    EXPECT_TRUE(b.m.BannerGif1.isEmpty());
  }
  {
    Banners b({QStringLiteral("*1"), QStringLiteral("only.gif")});
    EXPECT_FALSE(b.load());
    EXPECT_EQ(b.errors.reports, QStringList{QStringLiteral("List index out of bounds (2)")});
  }
}

}  // namespace
}  // namespace vokt::test
