#include "win/muldiv.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

struct Case {
  int a, b, c, expected;
};

TEST(MulDiv, RoundsHalvesAwayFromZeroAndFlagsZeroDivisorAndOverflow) {
  const Case cases[] = {
      // Halves go away from zero, whatever the signs.
      {5, 1, 2, 3},
      {-5, 1, 2, -3},
      {5, -1, 2, -3},
      {5, 1, -2, -3},
      {-5, 1, -2, 3},
      {3, 1, 2, 2},
      {-7, 1, 2, -4},
      // Otherwise to the nearest integer.
      {1, 1, 3, 0},
      {2, 1, 3, 1},
      {-2, 1, 3, -1},
      {-1, 1, 4, 0},
      {1000, 1000, 3, 333333},
      {0, 5, -3, 0},
      // The product is 64-bit.
      {kMax, 2, 2, kMax},
      {kMax, kMax, kMax, kMax},
      {-kMax, 1, 1, -kMax},
      // Zero divisor and overflow.
      {10, 10, 0, -1},
      {0, 0, 0, -1},
      {kMax, 2, 1, -1},
      {kMin, 2, 1, -1},
      {kMax, kMax, 1, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

}  // namespace
