// SPDX-License-Identifier: GPL-3.0-or-later
// The movie's clock on a steady clock the test steps by hand, against sound outputs whose
// reports of what has been heard run evenly, lurch ahead, stand still and run on behind, or
// start far ahead: pictures 40 ms apart are never passed over for a lurch, the clock settles
// back on the sound, never goes backwards and never runs far past a report that stands still.
#include "platform/movie/movie_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace vokt {
namespace {

constexpr std::int64_t kMs = 1000;
constexpr std::int64_t kPictureUs = 40 * kMs;  // a movie at 25 pictures a second

TEST(MovieClock, FollowsTheSoundWithoutPassingPicturesOver) {
  const struct {
    const char* name;
    // What the output reports heard at a steady time (both from the sound's start).
    std::function<std::int64_t(std::int64_t)> heard;
    // The clock's largest advance in one reading 40 ms after the last.
    std::int64_t largestStepUs;
    // From this steady time on the clock is within a millisecond of the report.
    std::int64_t settledAtUs;
  } cases[] = {
      {"even", [](std::int64_t t) { return t; }, kPictureUs, 0},
      // The output drops its latency from its reports for a while, then takes it back.
      {"lurches 72 ms ahead and back",
       [](std::int64_t t) {
         if (t < 1000 * kMs) return t;
         if (t < 1700 * kMs) return t + 72 * kMs;
         return std::max<std::int64_t>(1772 * kMs, t);
       },
       52 * kMs, 3500 * kMs},
      {"stands still 74 ms, then runs on behind",
       [](std::int64_t t) { return t < 1000 * kMs ? t : std::max(1000 * kMs, t - 74 * kMs); }, kPictureUs,
       2500 * kMs},
      // A freshly started output takes what it is given at once, then nothing for a while.
      {"stands still 1.8 s after starting",
       [](std::int64_t t) { return t < 1900 * kMs ? std::min(t, 120 * kMs) : t - 1780 * kMs; }, kPictureUs,
       3500 * kMs},
      {"starts half a second ahead", [](std::int64_t t) { return 500 * kMs + t; }, 500 * kMs, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MovieClock clock;
    clock.hold(0);
    clock.run(0);
    clock.soundStarts(0);
    std::int64_t last = 0;
    for (std::int64_t t = 0; t <= 4000 * kMs; t += kPictureUs) {
      SCOPED_TRACE(t);
      const std::int64_t heard = c.heard(t);
      const std::int64_t now = clock.at(t, heard);
      ASSERT_GE(now, last) << "went backwards";
      ASSERT_LE(now - last, c.largestStepUs);
      ASSERT_LE(now, heard + MovieClock::kLeadUs) << "ran on too far past the sound";
      if (t >= c.settledAtUs) {
        ASSERT_NEAR(now, heard, kMs);
      }
      last = now;
    }
  }
}

// Read at the sound output's own pace (several times a picture) or once in a long while (a
// busy moment), the clock closes a gap in the same time.
TEST(MovieClock, ClosesAGapInTheSameTimeHoweverOftenItIsRead) {
  for (const std::int64_t everyUs : {std::int64_t(1 * kMs), 10 * kMs, 40 * kMs, 150 * kMs}) {
    SCOPED_TRACE(everyUs);
    MovieClock clock;
    clock.run(0);
    clock.soundStarts(0);
    clock.at(0, 0);
    std::int64_t t = 0;
    while (t < 600 * kMs) {
      t += everyUs;
      clock.at(t, t + 100 * kMs);
    }
    // In twice the pull time all but e^-2 of the gap has closed: 13.5 ms are left of 100.
    EXPECT_NEAR(t + 100 * kMs - clock.at(t, t + 100 * kMs), 13'533, 500);
  }
}

TEST(MovieClock, StandsStillWhenHeldAndRunsOnFromThere) {
  MovieClock clock;
  clock.hold(2000 * kMs);
  EXPECT_EQ(clock.at(50 * kMs), 2000 * kMs);
  clock.run(100 * kMs);
  EXPECT_EQ(clock.at(130 * kMs), 2030 * kMs);
  EXPECT_EQ(clock.at(120 * kMs), 2030 * kMs) << "an earlier reading never turns it back";
  clock.hold(clock.at(150 * kMs));
  EXPECT_EQ(clock.at(400 * kMs), 2050 * kMs);
  // A sound that starts behind the pictures holds them until it is within the lead of them.
  clock.run(400 * kMs);
  clock.soundStarts(400 * kMs);
  EXPECT_EQ(clock.at(410 * kMs, 1900 * kMs), 2050 * kMs);
  EXPECT_EQ(clock.at(500 * kMs, 1960 * kMs), 2050 * kMs);
  EXPECT_GT(clock.at(560 * kMs, 2050 * kMs), 2050 * kMs);
}

}  // namespace
}  // namespace vokt
