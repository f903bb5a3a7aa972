#include "engine/fixed_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/smoothing.h"
#include "engine_test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(FixedTrig, SineAndCosineFollowTheLibraryOverSeveralTurns) {
  double worstSin = 0;
  double worstCos = 0;
  for (double a = -4 * kPi; a <= 4 * kPi; a += 0.0007) {
    const std::int32_t q = static_cast<std::int32_t>(a * 4194304.0);
    const double exact = static_cast<double>(q) / 4194304.0;
    worstSin = std::max(worstSin, std::fabs(FixSin(q) - std::sin(exact)));
    worstCos = std::max(worstCos, std::fabs(FixCos(q) - std::cos(exact)));
  }
  // Linear interpolation over pi/256 steps: the chord error is at most (pi/256)^2 / 8 = 1.9e-5.
  EXPECT_LT(worstSin, 2.0e-5);
  EXPECT_LT(worstCos, 2.0e-5);
}

TEST(FixedTrig, SpecialValuesSymmetryAndPeriod) {
  EXPECT_EQ(FixSin(0), 0.0f);
  EXPECT_EQ(FixCos(0), 1.0f);
  EXPECT_NEAR(FixSin(kQ22HalfPi), 1.0f, 1.0 / 256);
  const std::int32_t twoPi = static_cast<std::int32_t>(2 * kPi * 4194304.0);
  for (std::int32_t a : {1000, 1234567, 5000000, 9000001, 20000000}) {
    EXPECT_NEAR(FixSin(-a), -FixSin(a), 3e-7) << a;
    EXPECT_NEAR(FixSin(a + twoPi), FixSin(a), 3e-7) << a;
    EXPECT_NEAR(FixCos(a + twoPi), FixCos(a), 3e-7) << a;
    EXPECT_NEAR(FixTan(-a), -FixTan(a), 1e-6) << a;
  }
}

TEST(FixedTrig, ProductsShiftArithmetically) {
  EXPECT_EQ(MulQ16(-1, 1), -1);
  EXPECT_EQ(MulQ16(3 << 16, 5 << 16), 15 << 16);
  EXPECT_EQ(MulQ22(-(1 << 22), 7), -7);
  EXPECT_EQ(MulQ22(0x7FFFFFFF, 1 << 22), 0x7FFFFFFF);
}

TEST(Lens, ConvertsTruncatingTowardZeroAndCentreGivesTheOffset) {
  const CalcParams p = enginetest::ModelParams(4);
  LensModel lens{};
  ConvertLensParams(p.cam[1], lens);
  EXPECT_EQ(lens.centre, 800 * 65536);
  EXPECT_EQ(lens.scale, static_cast<std::int32_t>(-0.00115942f * 4194304.0f));
  EXPECT_EQ(lens.scale, -4862);  // -4862.9 truncated toward zero, not floored
  std::int32_t x = -1;
  std::int32_t angle = 0;
  PixelToAngle(lens.centre, lens, nullptr, &x, &angle);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(angle, lens.offset);
  // The float twin agrees with the fixed-point lens up to the truncated scale (-4862 for
  // -4862.96, 2e-4 relative): 1.1e-4 rad at 500 pixels from the centre.
  float xf = 0;
  float af = 0;
  PixelToAngle(300 * 65536, lens, nullptr, &x, &angle);
  PixelToAngleF(300 * 65536, p.cam[1], nullptr, &xf, &af);
  EXPECT_NEAR(angle / 4194304.0, af, 1.5e-4);
}

// Lens floats read from a file or a sensor can be huge or not numbers at all; their fixed-point
// form is then the conversion instruction's 0x80000000, never an undefined conversion.
TEST(Lens, OutOfRangeFloatsConvertToTheIndefiniteInteger) {
  EXPECT_EQ(ToQ22(1e7f), INT32_MIN);
  EXPECT_EQ(ToQ22(-1e7f), INT32_MIN);
  EXPECT_EQ(ToQ16(std::numeric_limits<float>::quiet_NaN()), INT32_MIN);
  EXPECT_EQ(ToQ22(std::numeric_limits<double>::infinity()), INT32_MIN);
  EXPECT_EQ(ToQ16(32767.0f), 32767 * 65536);
  EXPECT_EQ(ToQ22(-511.999f), static_cast<std::int32_t>(-511.999f * 4194304.0f));
}

TEST(Lens, PositionCorrectionShiftsThePixel) {
  const CalcParams p = enginetest::ModelParams(4);
  LensModel lens{};
  ConvertLensParams(p.cam[0], lens);
  const std::int16_t offsetOnly[2] = {256, 0};  // one pixel
  std::int32_t corrected = 0;
  std::int32_t plain = 0;
  PixelToAngle(500 * 65536, lens, offsetOnly, nullptr, &corrected);
  PixelToAngle(501 * 65536, lens, nullptr, nullptr, &plain);
  EXPECT_EQ(corrected, plain);
}

class Smoothing : public ::testing::Test {
 protected:
  TouchCoord Feed(int x, int y = 1000) {
    TouchCoord out{};
    SmoothPosition(TouchCoord{static_cast<std::int16_t>(x), static_cast<std::uint16_t>(y), 7, 9}, 0x1005, 1,
                   -1, params, filter, out);
    return out;
  }
  CalcParams params = enginetest::ModelParams(4);
  SmoothFilter filter{};
};

TEST_F(Smoothing, MovingAverageOfTheLastDepthPositions) {
  params.smooth_reset = 0;
  const int expected[] = {0, 2, 4, 6, 10};
  int i = 0;
  for (int x : {0, 4, 8, 12, 16}) EXPECT_EQ(Feed(x).xc, expected[i++]) << x;
  EXPECT_EQ(Feed(20).wdl, 7);
}

TEST_F(Smoothing, JumpBeyondResetDistanceOrStatusChangeRestarts) {
  Feed(100);
  Feed(110);
  EXPECT_EQ(Feed(400).xc, 400);  // 290 > 256
  EXPECT_EQ(Feed(410).xc, 405);
  SmoothInvalidate(filter);
  EXPECT_EQ(Feed(500).xc, 500);
  EXPECT_EQ(Feed(-30000, 65535).yc, 65535);  // unsigned y survives the sums
}

TEST_F(Smoothing, LoweringTheDepthShrinksTheWindowByOnePerCall) {
  params.smooth_reset = 0;
  for (int x : {0, 100, 200, 300}) Feed(x);
  params.smooth_depth = 2;
  EXPECT_EQ(Feed(400).xc, (400 + 300 + 200) / 3);
  EXPECT_EQ(filter.count, 3);
  EXPECT_EQ(Feed(500).xc, (500 + 400) / 2);
  EXPECT_EQ(filter.count, 2);
}

}  // namespace
