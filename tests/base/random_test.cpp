// SPDX-License-Identifier: GPL-3.0-or-later
// The one generator: its sequence from seed 0 fixes every start-up layout, so it is pinned
// value by value.
#include "base/random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vokt {
namespace {

// x := x * 134775813 + 1 (mod 2^32), then random(n) = (x * n) >> 32:
//   x1 = 1                                 -> random(100) = 0
//   x2 = 134775814   (0x08088406)          -> 134775814 * 100 >> 32 = 3
//   x3 = 3698175007  (0xDC6DAC1F)          -> 86
//   x4 = 870078620   (0x33DC589C)          -> 20
//   x5 = 1172187917  (0x45DE2B0D)          -> 27
//   x6 = 2884733762  (0xABF18B42)          -> random(7) = 4
//   x7 = 1368768587  (0x5195C04B)          -> random(1000) = 318
//   x8 = 694906232   (0x296B6D78)          -> random(2) = 0
TEST(Random, SequenceFromSeedZero) {
  struct Step {
    int n;
    int value;
    std::uint32_t seedAfter;
  };
  const Step steps[] = {
      {100, 0, 0x00000001u},  {100, 3, 0x08088406u}, {100, 86, 0xDC6DAC1Fu},   {100, 20, 0x33DC589Cu},
      {100, 27, 0x45DE2B0Du}, {7, 4, 0xABF18B42u},   {1000, 318, 0x5195C04Bu}, {2, 0, 0x296B6D78u},
  };
  Random random;
  EXPECT_EQ(random.seed(), 0u);
  for (const Step& s : steps) {
    EXPECT_EQ(random.next(s.n), s.value);
    EXPECT_EQ(random.seed(), s.seedAfter);
  }
}

// random(n) with n <= 0 gives 0 but still steps the sequence, so a call with an empty range
// does not shift every later choice.
TEST(Random, EmptyRangeStillSteps) {
  Random a;
  Random b;
  EXPECT_EQ(a.next(0), 0);
  EXPECT_EQ(a.next(-5), 0);
  b.next(1);
  b.next(1);
  EXPECT_EQ(a.seed(), b.seed());
  EXPECT_EQ(a.next(100), b.next(100));
}

TEST(Random, ValuesStayInRangeAtTheTopOfTheSeed) {
  Random random;
  random.setSeed(0xFFFFFFFFu);  // the next seed is 0xFFFFFFFF * 134775813 + 1 mod 2^32
  const std::uint32_t next = 0xFFFFFFFFu * 134775813u + 1u;
  const int n = 0x7FFFFFFF;
  EXPECT_EQ(random.next(n), int((std::uint64_t(next) * std::uint32_t(n)) >> 32));
  for (int i = 0; i < 1000; ++i) {
    const int v = random.next(3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
  }
}

}  // namespace
}  // namespace vokt
