#include "engine/touch_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/dual_tracker.h"
#include "engine/single_touch.h"
#include "engine_test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kW = 32767;

std::int32_t Q22(double radians) {
  return static_cast<std::int32_t>(radians * 4194304.0);
}

// The angles at which cameras L (at -W/2) and R (at +W/2) see a point, from the normal toward
// the other camera.
double AngleL(double x, double y) {
  return std::atan2(x + kW / 2, y);
}
double AngleR(double x, double y) {
  return std::atan2(kW / 2 - x, y);
}

TEST(Triangulation, RecoversPointsFromTheirCameraAngles) {
  CalcParams params = enginetest::ModelParams(4);
  DualTrackerSetGeometry(32767, &params);
  double worstSingle = 0;
  double worstDual = 0;
  for (double x = -15000; x <= 15000; x += 2500) {
    for (double y = 1000; y <= 45000; y += 2000) {
      const std::int32_t aL = Q22(AngleL(x, y));
      const std::int32_t aR = Q22(AngleR(x, y));
      float fx = 0;
      float fy = 0;
      TriangleTerms trig{};
      ASSERT_EQ(TriangulateAngles(aL, aR, kW, &fx, &fy, &trig), 0) << x << "," << y;
      worstSingle = std::max({worstSingle, std::fabs(fx - x), std::fabs(fy - y)});
      double dx = 0;
      double dy = 0;
      ASSERT_EQ(TriangulateDual(aL, aR, &dx, &dy, nullptr), 0);
      worstDual = std::max({worstDual, std::fabs(dx - x), std::fabs(dy - y)});
    }
  }
  // The table sine is good to 2e-5: measured worst 1.5 raw units, at 45000 units from the cameras.
  EXPECT_LT(worstSingle, 2.5);
  EXPECT_LT(worstDual, 2.5);
}

TEST(Triangulation, EqualQuarterTurnsMeetMidwayAtHalfTheDistance) {
  float x = 1;
  float y = 0;
  ASSERT_EQ(TriangulateAngles(Q22(kPi / 4), Q22(kPi / 4), 6144, &x, &y, nullptr), 0);
  EXPECT_NEAR(x, 0, 1e-3);
  EXPECT_NEAR(y, 3072, 0.2);
}

TEST(Triangulation, AngleLimits) {
  float x = 0;
  float y = 0;
  const std::int32_t lo = -6588393;  // -1.5707953 in Q22 (exact in single precision)
  const std::int32_t hi = 6588397;   // 1.5707964
  EXPECT_EQ(TriangulateAngles(hi, 1000000, kW, &x, &y, nullptr), 3);
  EXPECT_EQ(TriangulateAngles(lo - 1, hi - 1, kW, &x, &y, nullptr), 3);
  EXPECT_NE(TriangulateAngles(lo, hi - 1, kW, &x, &y, nullptr), 3);
  EXPECT_EQ(TriangulateAngles(-1000, 1000, kW, &x, &y, nullptr), 3);  // the sum must be positive

  CalcParams params = enginetest::ModelParams(4);
  DualTrackerSetGeometry(32767, &params);
  double dx = 0;
  double dy = 0;
  const std::int32_t a = Q22(0.7);
  EXPECT_EQ(TriangulateDual(-2196132, a + 3000000, &dx, &dy, nullptr), 0);
  EXPECT_EQ(TriangulateDual(-2196133, a + 3000000, &dx, &dy, nullptr), 1);
  EXPECT_EQ(TriangulateDual(6588397, a, &dx, &dy, nullptr), 1);
  EXPECT_EQ(TriangulateDual(a, 6588397, &dx, &dy, nullptr), 1);
  EXPECT_EQ(TriangulateDual(-100000, 100128, &dx, &dy, nullptr), 1);  // sum 128
  EXPECT_EQ(TriangulateDual(100000, 100029, &dx, &dy, nullptr), 1);   // sum 129: passes the sum, y far out
  EXPECT_EQ(TriangulateAngles(400000, 400000, kW, &x, &y, nullptr), 4);
}

TEST(OutputRange, CodesAndStoredCoordinates) {
  const CalcParams p = enginetest::ModelParams(4);
  TouchCoord c{};
  EXPECT_EQ(CheckOutputRange(32001.5f, 3000.7f, p, c), 7);
  EXPECT_EQ(c.xc, 32001);
  EXPECT_EQ(c.yc, 3000);
  EXPECT_EQ(CheckOutputRange(-32000.9f, 3000, p, c), 0);
  EXPECT_EQ(c.xc, -32000);
  EXPECT_EQ(CheckOutputRange(40000, 3000, p, c), 5);
  EXPECT_EQ(CheckOutputRange(0, 400, p, c), 7);
  CalcParams shifted = p;
  shifted.y_ofs = 20;  // 5120
  EXPECT_EQ(CheckOutputRange(0, 5000, shifted, c), 6);
}

TEST(TouchSizes, StoredValues) {
  TouchCoord c{};
  StoreTouchSizes(0.5, 0, c);
  EXPECT_EQ(c.wdl, 1);
  EXPECT_EQ(c.wdr, 0);
  StoreTouchSizes(40000, -3, c);
  EXPECT_EQ(c.wdl, 32767);
  EXPECT_EQ(c.wdr, 1);
  StoreTouchSizes(299.9, 1.0, c);
  EXPECT_EQ(c.wdl, 299);
  EXPECT_EQ(c.wdr, 1);
}

TEST(SideSigns, OrientationWithMirroredCameras) {
  CalcParams p = enginetest::ModelParams(4);
  p.cam[1].p_h = 0.001f;  // L not mirrored for this case
  p.cam[0].p_h = -0.001f;
  int signs[2] = {};
  p.orient = 3;
  SideSignsByOrientation(p, signs);
  EXPECT_EQ(signs[0], 1);
  EXPECT_EQ(signs[1], 1);
  p.orient = 4;
  SideSignsByOrientation(p, signs);
  EXPECT_EQ(signs[0], -1);
  EXPECT_EQ(signs[1], -1);
  p.orient = 9;
  SideSignsByOrientation(p, signs);
  EXPECT_EQ(signs[0], 0);
  EXPECT_EQ(signs[1], 0);
}

// Edge angles anywhere in 32 bits (a lens no camera has) give complements that wrap as on the
// sensor, for a mirrored camera and a plain one alike.
TEST(DualAngles, EdgeAnglesAnywhereWrapTheirComplement) {
  CalcParams params = enginetest::ModelParams(4);  // camera 0 plain, camera 1 mirrored
  const SensorSpec spec = enginetest::ModelSpec(4);
  CalcWork work{};
  CalcResult result{};
  for (int c = 0; c < 2; ++c) {
    work.scntCam[c] = 1;
    ShadowRecord& s = work.shadows[c][0];
    s.phi1 = INT32_MIN, s.phi2 = INT32_MIN + 1;
    s.phi1flg = s.phi2flg = 1;
    s.en1 = 500, s.en2 = 510;
  }
  ConvertDualAngles(params, spec, work, result);
  // pi/2 minus the angle, kept to its low 32 bits.
  const auto complement = [](std::int64_t angle) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(6588397 - angle));
  };
  EXPECT_EQ(result.peak[0][0].angin, complement(INT32_MIN + 1));
  EXPECT_EQ(result.peak[0][0].angout, complement(INT32_MIN));
  EXPECT_EQ(result.peak[1][0].angin, complement(INT32_MIN));
  EXPECT_EQ(result.peak[1][0].angout, complement(INT32_MIN + 1));
}

}  // namespace
