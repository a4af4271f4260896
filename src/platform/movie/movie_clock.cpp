// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/movie/movie_clock.h"

#include <algorithm>
#include <cmath>

namespace vokt {

void MovieClock::hold(std::int64_t movieUs) {
  running_ = false;
  movieUs_ = movieUs;
}

void MovieClock::run(std::int64_t nowUs) {
  running_ = true;
  wallUs_ = heardMovedUs_ = nowUs;
}

void MovieClock::soundStarts(std::int64_t nowUs) {
  heardUs_ = -1;
  heardMovedUs_ = nowUs;
}

std::int64_t MovieClock::at(std::int64_t nowUs) {
  if (!running_) return movieUs_;
  movieUs_ += std::max<std::int64_t>(nowUs - wallUs_, 0);
  wallUs_ = std::max(wallUs_, nowUs);
  return movieUs_;
}

std::int64_t MovieClock::at(std::int64_t nowUs, std::int64_t heardUs) {
  if (!running_) return movieUs_;
  const std::int64_t stepUs = std::max<std::int64_t>(nowUs - wallUs_, 0);
  wallUs_ = std::max(wallUs_, nowUs);
  if (heardUs != heardUs_) {
    heardUs_ = heardUs;
    heardMovedUs_ = wallUs_;
  }
  // The sound as it stands now: the last report, run on for a while when it stands still.
  const std::int64_t limitUs = heardUs + kLeadUs;
  const std::int64_t soundUs = std::min(heardUs + (wallUs_ - heardMovedUs_), limitUs);
  const std::int64_t steadyUs = movieUs_ + stepUs;
  const std::int64_t gapUs = soundUs - steadyUs;
  std::int64_t nextUs;
  if (gapUs >= kJumpUs) {
    nextUs = soundUs;
  } else {
    // The gap shrinks by the same share in the same time however often the clock is read.
    const double share = 1.0 - std::exp(-double(stepUs) / double(kPullUs));
    nextUs = steadyUs + std::int64_t(std::llround(double(gapUs) * share));
    nextUs = std::min(nextUs, limitUs);
  }
  movieUs_ = std::max(movieUs_, nextUs);
  return movieUs_;
}

}  // namespace vokt
