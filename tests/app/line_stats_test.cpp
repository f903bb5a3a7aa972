// The line statistics of the signal-level adjusters: the rounded mean with its extremes, and the
// window counts on the 10-bit scale.
#include "app/line_stats.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LineMeanMinMax, RoundsHalfUpAndReportsTheExtremes) {
  struct Case {
    std::vector<BYTE> samples;
    int mean, min, max;
  };
  const std::vector<Case> cases = {
      {{4, 5}, 5, 4, 5},                // 4.5 rounds up
      {{4, 4, 5}, 4, 4, 5},             // 4.33 rounds down
      {{0, 1, 1}, 1, 0, 1},             // 0.67 rounds up
      {{7}, 7, 7, 7},                   //
      {{255, 255, 0, 0}, 128, 0, 255},  // 127.5 rounds up
      {std::vector<BYTE>(1600, 255), 255, 255, 255},
  };
  for (const Case& k : cases) {
    int min = -1, max = -1;
    EXPECT_EQ(LineMeanMinMax(k.samples.data(), static_cast<int>(k.samples.size()), &min, &max), k.mean);
    EXPECT_EQ(min, k.min);
    EXPECT_EQ(max, k.max);
    // Either extreme may be left out.
    EXPECT_EQ(LineMeanMinMax(k.samples.data(), static_cast<int>(k.samples.size()), nullptr, nullptr), k.mean);
  }
}

TEST(LineMeanMinMax, AnEmptyLineHasMeanZeroAndTheStartingExtremes) {
  int min = -1, max = -1;
  EXPECT_EQ(LineMeanMinMax(nullptr, 0, &min, &max), 0);
  EXPECT_EQ(min, 10000);
  EXPECT_EQ(max, 0);
}

TEST(WindowStats, CountsAndExtremesOnTheTenBitScaleInsideTheWindowOnly) {
  //                         0    1   2   3    4    5   6   7    8
  const std::vector<BYTE> line{0, 255, 40, 10, 254, 10, 255, 30, 1};
  int below = -1, above = -1, min = -1, minAt = -1, max = -1, maxAt = -1;
  // Pixels 2..7 as v = 160, 40, 1016, 40, 1020, 120: below 150 are 40, 40, 120; above 1012 are
  // 1016 and 1020; the minimum 40 first at 3, the maximum 1020 at 6.
  WindowStats(line.data(), 2, 7, 150, 1012, below, above, min, minAt, max, maxAt);
  EXPECT_EQ(below, 3);
  EXPECT_EQ(above, 2);
  EXPECT_EQ(min, 40);
  EXPECT_EQ(minAt, 3);
  EXPECT_EQ(max, 1020);
  EXPECT_EQ(maxAt, 6);

  // One pixel; the bounds are strict.
  WindowStats(line.data(), 4, 4, 1016, 1016, below, above, min, minAt, max, maxAt);
  EXPECT_EQ(below, 0);
  EXPECT_EQ(above, 0);
  EXPECT_EQ(min, 1016);
  EXPECT_EQ(max, 1016);
  EXPECT_EQ(minAt, 4);
  EXPECT_EQ(maxAt, 4);
}

TEST(WindowStats, AWindowOfZerosHoldsBothExtremesFirstAtItsStart) {
  const std::vector<BYTE> line(20, 0);
  int below = -1, above = -1, min = -1, minAt = -1, max = -1, maxAt = -1;
  WindowStats(line.data(), 5, 12, 1, 1012, below, above, min, minAt, max, maxAt);
  EXPECT_EQ(below, 8);
  EXPECT_EQ(above, 0);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(minAt, 5);
  EXPECT_EQ(max, 0);
  EXPECT_EQ(maxAt, 5);
}

}  // namespace
