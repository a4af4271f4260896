// SPDX-License-Identifier: GPL-3.0-or-later
// The movie player with its worker thread, on real files and the real event loop: playing to
// the end, pause and resume, a step of a tenth, damaged files, and opening and closing in
// quick succession while the worker decodes. The sound goes to whatever output the machine
// has (none is fine: the movie then runs on its own clock).
#include "platform/movie/movie_player.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <memory>

#include "base/program_volume.h"
#include "platform/movie/movie_source.h"
#include "support/event_loop.h"
#include "support/fixtures.h"

namespace vokt {
namespace {

using test::runFor;
using test::runUntil;

QString fixtures() { return test::fixturesDir(); }
QString generated(const char* name) {
  return fixtures() + QStringLiteral("/movies-generated/") + QLatin1String(name);
}
bool haveFixtures() { return QDir(fixtures() + QStringLiteral("/movies-generated")).exists(); }

// The times of a movie's pictures, read straight from the file.
std::vector<std::int64_t> pictureTimes(const QString& path) {
  std::vector<std::int64_t> times;
  MovieSource source;
  if (!source.open(path).isEmpty()) return times;
  MovieFrame f;
  while (source.nextFrame(f) == MovieSource::Step::Got) times.push_back(f.ptsUs);
  return times;
}

class MoviePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { VOKT_NEEDS_FIXTURES(haveFixtures(), "movies-generated"); }
  ProgramVolume volume;
  MoviePlayer player{volume};
};

// Every picture is shown or counted as passed over, the last one stays, and a movie is never
// over sooner than its own length.
TEST_F(MoviePlayerTest, PlaysToItsEndAndStaysOnItsLastPicture) {
  for (const char* name : {"msrle8_from_bmpsuite.avi", "cinepak_pcmu8.avi", "broken_truncated60.avi"}) {
    SCOPED_TRACE(name);
    const std::vector<std::int64_t> times = pictureTimes(generated(name));
    ASSERT_FALSE(times.empty());
    ASSERT_EQ(player.open(generated(name)), QString());
    EXPECT_TRUE(player.hasFile());
    // The first picture shows before the movie plays.
    ASSERT_TRUE(runUntil([&] { return !player.picture().isNull(); }));
    EXPECT_EQ(player.positionUs(), times.front());
    EXPECT_FALSE(player.playing());

    QElapsedTimer clock;
    clock.start();
    player.play();
    ASSERT_TRUE(runUntil([&] { return player.atEnd(); }));
    EXPECT_GE(clock.elapsed() * 1000 + 20'000, times.back()) << "ran faster than the movie";
    EXPECT_EQ(player.positionUs(), times.back());
    EXPECT_FALSE(player.picture().isNull());
    EXPECT_EQ(player.figures().shown + player.figures().dropped, int(times.size()));
    EXPECT_TRUE(player.hasFile()) << "a movie at its end stays open";

    // Play at the end does nothing; the picture stays.
    player.play();
    runFor(50);
    EXPECT_EQ(player.positionUs(), times.back());
  }
}

TEST_F(MoviePlayerTest, PauseHoldsThePictureAndPauseAgainResumes) {
  ASSERT_EQ(player.open(generated("cinepak_pcmu8.avi")), QString());
  player.play();
  ASSERT_TRUE(runUntil([&] { return player.positionUs() >= 300'000; }));
  player.pause();
  EXPECT_FALSE(player.playing());
  const std::int64_t held = player.positionUs();
  runFor(300);
  EXPECT_EQ(player.positionUs(), held);

  player.pause();
  EXPECT_TRUE(player.playing());
  ASSERT_TRUE(runUntil([&] { return player.positionUs() > held; }));

  // Stop holds it too, and play goes on from there.
  player.stop();
  const std::int64_t stopped = player.positionUs();
  runFor(200);
  EXPECT_EQ(player.positionUs(), stopped);
  player.pause();  // a stopped movie does not resume by pause
  runFor(200);
  EXPECT_EQ(player.positionUs(), stopped);
  player.play();
  ASSERT_TRUE(runUntil([&] { return player.positionUs() > stopped; }));
}

TEST_F(MoviePlayerTest, AStepLandsATenthAheadOnThePictureOnShow) {
  const QString path = generated("cinepak_pcmu8.avi");
  const std::vector<std::int64_t> times = pictureTimes(path);
  ASSERT_EQ(player.open(path), QString());
  const std::int64_t tenth = player.durationUs() / 10;
  ASSERT_GT(tenth, 0);
  ASSERT_TRUE(runUntil([&] { return !player.picture().isNull(); }));

  std::int64_t expected = 0;
  for (int k = 1; k <= 12; ++k) {
    SCOPED_TRACE(k);
    const QImage before = player.picture();
    player.step();
    // No further than the last picture.
    expected = std::min(expected + tenth, times.back());
    const auto onShow = *std::prev(std::upper_bound(times.begin(), times.end(), expected));
    ASSERT_TRUE(runUntil([&] {
      return player.positionUs() == onShow && player.picture().cacheKey() != before.cacheKey();
    })) << "at "
        << player.positionUs() << ", expected " << onShow;
    EXPECT_FALSE(player.playing());
    expected = onShow;
  }

  // A step while playing stops there; play goes on from the new place.
  ASSERT_EQ(player.open(path), QString());
  player.play();
  ASSERT_TRUE(runUntil([&] { return player.positionUs() >= 200'000; }));
  player.step();
  player.play();
  ASSERT_TRUE(runUntil([&] { return player.positionUs() > 200'000 + tenth; }));
}

TEST_F(MoviePlayerTest, FilesThatCannotBePlayedSayWhy) {
  for (const char* name : {"broken_empty.avi", "broken_textfile.avi", "broken_fourcc_unknown.avi"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(player.open(generated(name)).isEmpty());
    EXPECT_FALSE(player.hasFile());
    EXPECT_TRUE(player.picture().isNull());
    // Everything else is harmless with nothing open.
    player.play();
    player.pause();
    player.step();
    player.stop();
    player.close();
  }
}

// Opening, stepping and closing while the worker decodes, and players destroyed while they
// play: nothing leaks, races or waits (the sanitizer build checks the first two).
TEST_F(MoviePlayerTest, OpenAndCloseInQuickSuccession) {
  const char* const names[] = {"cinepak_pcmu8.avi", "cram16_pcm16.avi", "mpeg1_mp2.mpg",
                               "broken_truncated60.avi", "msrle8_from_bmpsuite.avi"};
  auto other = std::make_unique<MoviePlayer>(volume);
  for (int i = 0; i < 40; ++i) {
    MoviePlayer& p = i % 2 ? player : *other;
    ASSERT_EQ(p.open(generated(names[i % 5])), QString());
    if (i % 3) p.play();
    runFor(i % 4 * 5);
    switch (i % 5) {
      case 0:
        p.close();
        break;
      case 1:
        p.step();
        break;
      case 2:
        p.pause();
        break;
      case 3:
        other = std::make_unique<MoviePlayer>(volume);  // the old one goes while it plays
        break;
      default:
        break;
    }
  }
  other.reset();
  EXPECT_TRUE(player.hasFile());
}

}  // namespace
}  // namespace vokt
