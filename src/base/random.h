// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one pseudo-random generator of the program. It is never seeded from the clock, so an
// issue starts with the same layout and banners every time: the layouts existing discs were
// tuned with come from exactly this sequence.

#include <cstdint>

namespace vokt {

class Random {
 public:
  // An integer from 0 to n - 1 (0 when n <= 0).
  int next(int n) {
    seed_ = seed_ * 134775813u + 1u;
    if (n <= 0) return 0;
    return int((std::uint64_t(seed_) * std::uint32_t(n)) >> 32);
  }
  std::uint32_t seed() const { return seed_; }
  void setSeed(std::uint32_t seed) { seed_ = seed; }

 private:
  std::uint32_t seed_ = 0;
};

}  // namespace vokt
