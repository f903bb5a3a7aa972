#include "sim/circling_finger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(CirclingFinger, GoesRoundTheCircleOnceAPeriodAndLiftsAfterItsLaps) {
  sim::Scene scene;
  sim::CirclingFinger motion;
  motion.centreX = -1000;
  motion.centreY = 9000;
  motion.circleRadius = 5000;
  motion.fingerRadius = 300;
  motion.periodSeconds = 6;
  motion.sidesPerLap = 36;
  motion.laps = 2;
  const std::uint64_t start = 1'000'000;
  // One scene finger per side of a lap; each comes back every lap.
  EXPECT_EQ(sim::addCirclingFinger(scene, motion, start).size(), 36u);

  // Between corners the finger is on a chord: no farther out than the circle, no closer in than
  // the chord's middle, and never more than half a side behind or ahead of uniform motion.
  const double halfSide = kPi / motion.sidesPerLap;
  const std::uint64_t periodUs = 6'000'000;
  for (std::uint64_t t = start; t < start + 2 * periodUs; t += 37'001) {
    const auto at = scene.at(t);
    ASSERT_EQ(at.size(), 1u) << t;
    const double dx = at[0].x - motion.centreX;
    const double dy = at[0].y - motion.centreY;
    const double distance = std::hypot(dx, dy);
    EXPECT_LE(distance, motion.circleRadius + 1e-6);
    EXPECT_GE(distance, motion.circleRadius * std::cos(halfSide) - 1e-6);
    const double expected = 2 * kPi * static_cast<double>(t - start) / static_cast<double>(periodUs);
    double off = std::atan2(dy, dx) - expected;
    off = std::remainder(off, 2 * kPi);
    EXPECT_LE(std::abs(off), halfSide) << t;
    EXPECT_DOUBLE_EQ(at[0].radius, 300);
  }
  // A quarter period in: the top of the circle (y grows), exactly, since it is a corner.
  const auto quarter = scene.at(start + periodUs / 4);
  ASSERT_EQ(quarter.size(), 1u);
  EXPECT_NEAR(quarter[0].x, -1000, 1e-6);
  EXPECT_NEAR(quarter[0].y, 14000, 1e-6);

  EXPECT_TRUE(scene.at(start - 1).empty());
  EXPECT_TRUE(scene.at(start + 2 * periodUs).empty());
}

TEST(CirclingFinger, ARunOfNoSidesOrNoLapsAddsNothing) {
  sim::Scene scene;
  for (const auto& [sides, laps] : {std::pair{2, 1}, std::pair{12, 0}}) {
    sim::CirclingFinger motion;
    motion.sidesPerLap = sides;
    motion.laps = laps;
    EXPECT_TRUE(sim::addCirclingFinger(scene, motion, 0).empty());
  }
  EXPECT_TRUE(scene.at(0).empty());
}

}  // namespace
