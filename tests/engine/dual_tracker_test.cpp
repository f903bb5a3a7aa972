/*
 * Tests the two-camera touch solver. Shadow edge angles are built from finger positions by plane
 * geometry and fed frame by frame through DualSolveTouches, and positions, widths and ids are read
 * back with DualGetTouch. The fixture points the tracker at its own state and model-4 geometry and
 * resets it before each test. A virtual clock makes lift gaps exact. Other tests call the shadow
 * tracking, assignment and cost helpers directly with hand-made angles.
 */
#include "engine/dual_tracker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/fixed_math.h"
#include "engine_test_support.h"
#include "plat/clock.h"

namespace {

// Camera distance, the same value given to DualTrackerSetGeometry; camera L stands at x = -kW/2
// and camera R at x = +kW/2, on the y = 0 line.
constexpr double kW = 32767;

// Scales by 2^22 and truncates toward zero: 1.5708 rad gives 6588397.
std::int32_t Q22(double radians) {
  return static_cast<std::int32_t>(radians * 4194304.0);
}

// The shadow a finger of radius r at (x, y) casts on camera L (1) or R (0), as the pipeline
// hands it to the solver: edges in the complement form pi/2 - angle, in < out.
DualShadow ShadowOf(int camera, double x, double y, double r) {
  // dx is the finger's horizontal distance from the chosen camera, so centre is the angle measured
  // from the y axis and half is the half-angle a circle of radius r subtends at that range.
  const double dx = camera == 1 ? x + kW / 2 : kW / 2 - x;
  const double centre = std::atan2(dx, y);
  const double half = std::asin(r / std::hypot(dx, y));
  // Taking the complement turns centre + half into the smaller value, so angin < angout as the
  // solver expects.
  return {kQ22HalfPi - Q22(centre + half), kQ22HalfPi - Q22(centre - half), 0, 800};
}

// A shadow given straight by its edge angles, with the same last two fields as ShadowOf.
DualShadow Plain(std::int32_t in, std::int32_t out) {
  return {in, out, 0, 800};
}

class DualTracker : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::clock().setMode(plat::ClockMode::Virtual);
    plat::clock().advance(plat::millis(100000));
    // The tracker works in the fixture's own state, so tests can set and read its fields directly.
    DualTrackerSetState(&state);
    DualTrackerSetGeometry(32767, &params);
    DualTrackerReset();
  }
  // One frame with the given fingers, each seen apart by both cameras.
  void Frame(std::initializer_list<std::pair<double, double>> fingers) {
    std::vector<DualShadow> l;
    std::vector<DualShadow> r;
    for (auto [x, y] : fingers) {
      l.push_back(ShadowOf(1, x, y, 150));
      r.push_back(ShadowOf(0, x, y, 150));
    }
    // Each camera lists its shadows by angle, in before out.
    auto byIn = [](const DualShadow& a, const DualShadow& b) { return a.angin < b.angin; };
    // Sorting by angin keeps each camera's list in angle order whatever order the fingers were
    // given in.
    std::sort(l.begin(), l.end(), byIn);
    std::sort(r.begin(), r.end(), byIn);
    DualSolveTouches(static_cast<std::uint32_t>(l.size()), static_cast<std::uint32_t>(r.size()), l.data(),
                     r.data());
  }
  TouchCoord Touch(int index, std::uint8_t* id) {
    TouchCoord c{};
    // Fails the test if no touch is at this index; the id comes back through the pointer.
    EXPECT_EQ(DualGetTouch(index, 0, &c, id, nullptr, nullptr), 1);
    return c;
  }

  CalcParams params = enginetest::ModelParams(4);
  alignas(8) DualTrackerState state{};
};

// Shadow angles from a lens far out of range can be anywhere in 32 bits: every sum of them wraps,
// no touch comes of them, and the solver goes on working afterwards.
TEST_F(DualTracker, AnglesAnywhereInThirtyTwoBitsGiveNoTouchAndNoOverflow) {
  constexpr std::int32_t kMin = INT32_MIN;
  constexpr std::int32_t kMax = INT32_MAX;
  const DualShadow extremes[] = {Plain(kMin, kMax),    Plain(kMax, kMin),    Plain(kMin, kMin),
                                 {kMax, kMax, 1, 800}, {kMin, kMax, 2, 800}, Plain(0, kMax)};
  for (const DualShadow& l : extremes) {
    for (const DualShadow& r : extremes) {
      DualTouchPoint point{};
      EXPECT_EQ(TriangulateShadowPair(l, r, &point), 1);
      const std::int32_t edgesL[2] = {l.angin, l.angout};
      const std::int32_t edgesR[2] = {r.angin, r.angout};
      CalcTouchWidths(edgesL, edgesR, &point, nullptr, 0, nullptr);
      DualShadow pairL[2] = {l, l};
      DualShadow pairR[2] = {r, r};
      // Also passes unequal counts, one L shadow against two R shadows.
      DualSolveTouches(2, 2, pairL, pairR);
      DualSolveTouches(1, 2, pairL, pairR);
    }
  }
  // After the extreme inputs, a reset and one ordinary finger must still give its true position.
  DualTrackerReset();
  Frame({{0, 9000}});
  std::uint8_t id = 0;
  const TouchCoord touch = Touch(0, &id);
  EXPECT_NEAR(touch.xc, 0, 40);
  EXPECT_NEAR(touch.yc, 9000, 40);
}

TEST_F(DualTracker, OneFingerKeepsItsIdThroughALiftOfUpTo3000Ms) {
  // At a 3000 ms gap the finger keeps id 1. At 3001 ms it gets id 2. Each case spends 10 ms down
  // and gap - 10 ms lifted, so the lift lasts the whole gap.
  for (std::uint64_t gap : {3000u, 3001u}) {
    DualTrackerReset();
    Frame({{2000, 20000}});
    std::uint8_t id = 0;
    const TouchCoord c = Touch(0, &id);
    EXPECT_EQ(id, 1);
    EXPECT_NEAR(c.xc, 2000, 3);
    EXPECT_NEAR(c.yc, 20000, 3);
    // The width is twice the 150 radius ShadowOf was given.
    EXPECT_NEAR(c.wdl, 300, 3);
    EXPECT_NEAR(c.wdr, 300, 3);
    plat::clock().advance(plat::millis(10));
    DualTrackerClear();
    EXPECT_EQ(DualGetTouchCount(), 0);
    plat::clock().advance(plat::millis(gap - 10));
    Frame({{2050, 20010}});
    Touch(0, &id);
    EXPECT_EQ(id, gap <= 3000 ? 1 : 2) << gap;
  }
}

TEST_F(DualTracker, TwoFingersGetTwoIdsAndKeepThemWhileMoving) {
  Frame({{-8000, 15000}, {6000, 25000}});
  ASSERT_EQ(DualGetTouchCount(), 2);
  std::uint8_t id0 = 0;
  std::uint8_t id1 = 0;
  const TouchCoord a = Touch(0, &id0);
  const TouchCoord b = Touch(1, &id1);
  EXPECT_EQ(std::min(id0, id1), 1);
  EXPECT_EQ(std::max(id0, id1), 2);
  // Whichever slot holds it, each finger is where it was put.
  const TouchCoord& left = a.xc < b.xc ? a : b;
  const TouchCoord& right = a.xc < b.xc ? b : a;
  const std::uint8_t leftId = a.xc < b.xc ? id0 : id1;
  EXPECT_NEAR(left.xc, -8000, 3);
  EXPECT_NEAR(left.yc, 15000, 3);
  EXPECT_NEAR(right.xc, 6000, 3);
  EXPECT_NEAR(right.yc, 25000, 3);
  for (int step = 1; step <= 20; ++step) {
    plat::clock().advance(plat::millis(10));
    Frame({{-8000.0 + 40 * step, 15000.0 + 30 * step}, {6000.0 - 30 * step, 25000.0 - 20 * step}});
    ASSERT_EQ(DualGetTouchCount(), 2);
    std::uint8_t i0 = 0;
    std::uint8_t i1 = 0;
    const TouchCoord p = Touch(0, &i0);
    const TouchCoord q = Touch(1, &i1);
    const bool firstIsLeft = p.xc < q.xc;
    EXPECT_EQ(firstIsLeft ? i0 : i1, leftId) << step;
    EXPECT_NEAR((firstIsLeft ? p : q).xc, -8000 + 40 * step, 3);
  }
}

TEST_F(DualTracker, IdsWrapAndSkipLiveTouches) {
  // The counter at 255 wraps, and id 0 is live in slot 0, so the next id is 1. Then, with
  // touchState 3 and id 2 in slot 1, the next id skips 2 and gives 3.
  state.idCounter = 255;
  state.current.touchState = 1;
  state.current.touch[0].id = 0;
  EXPECT_EQ(DualNextTouchId(), 1);
  state.current.touchState = 3;
  state.current.touch[1].id = 2;
  EXPECT_EQ(DualNextTouchId(), 3);
}

TEST_F(DualTracker, ThreeShadowsAfterOneThatMatchedTheMiddleOneWhole) {
  // Only the middle current shadow overlaps the previous one. It inherits age 7 + 1 = 8, while the
  // new first shadow starts at age 0.
  DualTrackedShadow previous[2] = {{Plain(3000000, 3100000), 7, 0, 0}, {}};
  const DualShadow now[3] = {Plain(1000000, 1100000), Plain(3000100, 3100200), Plain(5000000, 5100000)};
  DualTrackedShadow tracked[2] = {};
  ASSERT_EQ(DualTrackShadows(3, now, tracked, 1, previous), 2);
  EXPECT_EQ(AssignOnePrev(previous[0].shadow, now, 3), 0x11);
  EXPECT_EQ(tracked[0].shadow.angin, 1000000);
  EXPECT_EQ(tracked[0].age, 0);
  EXPECT_EQ(tracked[1].shadow.angin, 3000100);
  EXPECT_EQ(tracked[1].age, 8);
  EXPECT_EQ(tracked[1].sourceIndex, 1);
}

TEST_F(DualTracker, TwoShadowsMergingIntoOneKeepTheOlderAge) {
  // One wide shadow covers both previous ones and takes the larger age, 9.
  DualTrackedShadow previous[2] = {{Plain(1000000, 1100000), 4, 0, 0}, {Plain(1150000, 1250000), 9, 0, 1}};
  const DualShadow now[1] = {Plain(1000000, 1250000)};
  DualTrackedShadow tracked[2] = {};
  ASSERT_EQ(DualTrackShadows(1, now, tracked, 2, previous), 1);
  EXPECT_EQ(tracked[0].linkKind, 3);
  EXPECT_EQ(tracked[0].age, 9);
}

TEST_F(DualTracker, FirstFrameTracksTheOuterShadowsAndFiveShadowsScoreTheFirstFour) {
  const DualShadow now[5] = {Plain(1000000, 1100000), Plain(2000000, 2100000), Plain(3000000, 3100000),
                             Plain(4000000, 4100000), Plain(5000000, 5100000)};
  DualTrackedShadow tracked[2] = {};
  // Without previous shadows, the outermost of the four passed shadows, indices 0 and 3, are
  // tracked.
  ASSERT_EQ(DualTrackShadows(4, now, tracked, 0, nullptr), 2);
  EXPECT_EQ(tracked[0].shadow.angin, 1000000);
  EXPECT_EQ(tracked[1].shadow.angin, 4000000);
  EXPECT_EQ(tracked[1].sourceIndex, 3);
  // Previous shadow 1 matches current shadow 4 best, but only the first four take part.
  const DualShadow previous[2] = {now[0], now[4]};
  const int code = AssignTwoPrev(previous, now, 5);
  EXPECT_EQ(code, 0x3300);
  DualTrackedShadow prevTracked[2] = {{now[0], 1, 0, 0}, {now[4], 1, 0, 4}};
  ASSERT_EQ(DualTrackShadows(5, now, tracked, 2, prevTracked), 2);
  EXPECT_EQ(tracked[1].sourceIndex, 3);
}

TEST_F(DualTracker, AngleCostIsTheSquaredChangeInQ22) {
  // The cost is the squared change after dropping 11 bits: a change of 2^23 gives (2^12)^2 = 4 <<
  // 22.
  EXPECT_EQ(AngleCost(0, 1 << 11), 1);
  EXPECT_EQ(AngleCost(3 << 11, 0), 9);
  EXPECT_EQ(AngleCost(-(1 << 22), 1 << 22), 4 << 22);
}

}  // namespace
