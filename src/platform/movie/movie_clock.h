// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where in a movie its pictures should be at a moment of the steady clock. It stands still
// while the movie is stopped, runs on the steady clock while there is no sound, and follows
// the sound while it plays.
//
// The sound output's reports of what has been heard are uneven: they stand still for a
// while and then run on, and they lurch by tens of milliseconds when the output re-estimates
// its own latency. Copying them would pass pictures over at every forward lurch, so the
// clock runs on the steady clock and is drawn gently towards the reports (a little faster
// or slower for a moment) and crosses only a gap too wide for that (a sound that starts
// ahead of the pictures) at once. It never goes backwards, and never runs more than a short
// lead past the sound's last report, so the pictures wait for a sound that stalls.
//
// Times are in microseconds; the caller reads the steady clock, so tests step it by hand.

#include <cstdint>

namespace vokt {

class MovieClock {
 public:
  // How far the clock runs on past the sound's last report while the report stands still.
  static constexpr std::int64_t kLeadUs = 40'000;
  // In this time a gap between the clock and the sound shrinks to about a third (1/e) of itself.
  static constexpr std::int64_t kPullUs = 300'000;
  // A gap behind the sound at least this wide is crossed at once.
  static constexpr std::int64_t kJumpUs = 300'000;

  // Stands still at `movieUs`.
  void hold(std::int64_t movieUs);
  // Runs on from where it stands, from `nowUs`; the sound (if any) counts as moving from then.
  void run(std::int64_t nowUs);
  // A sound starts at `nowUs`: its reports lead from now on, and count as moving from now.
  void soundStarts(std::int64_t nowUs);

  // The time in the movie at `nowUs` (never before an earlier reading) on the steady clock.
  std::int64_t at(std::int64_t nowUs);
  // The same while the sound leads: `heardUs` is the movie time of the sound the output
  // reports heard at `nowUs`.
  std::int64_t at(std::int64_t nowUs, std::int64_t heardUs);
  // How long, at the last reading, the sound's report had stood still.
  std::int64_t soundStillUs() const { return wallUs_ - heardMovedUs_; }

 private:
  bool running_ = false;
  std::int64_t movieUs_ = 0;  // the time in the movie at the last reading ...
  std::int64_t wallUs_ = 0;   // ... which was made at this steady time
  std::int64_t heardUs_ = -1;
  std::int64_t heardMovedUs_ = 0;
};

}  // namespace vokt
