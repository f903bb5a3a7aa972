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

// What a lens can hold: each value whose fixed-point form the calculation makes (the centre in
// Q16, the rest in Q22) must fit in 32 bits, and none may be a NaN or infinite.
TEST(Lens, UsableOnlyWhenEveryFixedPointFormFits) {
  const CamCalcParams own = enginetest::ModelParams(4).cam[0];
  EXPECT_TRUE(IsUsableLens(own));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float CamCalcParams::*field;
    float value;
    bool usable;
  } cases[] = {
      {&CamCalcParams::phy0, 1000.0f, false}, {&CamCalcParams::phy0, 511.99997f, true},
      {&CamCalcParams::phy0, 512.0f, false},  {&CamCalcParams::phy0, -512.0f, false},
      {&CamCalcParams::p_h, nan, false},      {&CamCalcParams::p_h, -511.0f, true},
      {&CamCalcParams::cp, 32767.998f, true}, {&CamCalcParams::cp, 32768.0f, false},
      {&CamCalcParams::cp, -inf, false},      {&CamCalcParams::p_ofs, 1e30f, true},
      {&CamCalcParams::p_ofs, inf, false},
  };
  for (const auto& c : cases) {
    CamCalcParams cam = own;
    cam.*c.field = c.value;
    EXPECT_EQ(IsUsableLens(cam), c.usable) << c.value;
  }
  for (int k = 0; k < 6; ++k) {
    CamCalcParams cam = own;
    cam.a[k] = -600.0f;
    EXPECT_FALSE(IsUsableLens(cam)) << k;
    cam.a[k] = nan;
    EXPECT_FALSE(IsUsableLens(cam)) << k;
  }
}

// Wrapping a 64-bit result into 32 bits, the way the sensor's processor keeps it.
std::int32_t Wrapped(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// The polynomial in 64-bit integers, each step wrapped to 32 bits: an oracle that shares no
// helper with the engine.
std::int32_t PolynomialOracle(std::int32_t x, const std::int32_t a[6]) {
  const std::int32_t b = Wrapped(x < 0 ? -static_cast<std::int64_t>(x) : x);
  std::int32_t c = a[5];
  for (int k = 4; k >= 0; --k) c = Wrapped(((static_cast<std::int64_t>(b) * c) >> 22) + a[k]);
  return Wrapped((static_cast<std::int64_t>(c) * x) >> 22);
}

// Out-of-range lens values make the sums leave 32 bits; they wrap (in range nothing changes),
// and the tangent of the most negative angle is the tangent of its wrapped magnitude.
TEST(Lens, SumsBeyondThirtyTwoBitsWrapAsOnTheSensor) {
  constexpr std::int32_t kMin = INT32_MIN;
  constexpr std::int32_t kMax = INT32_MAX;
  const std::int32_t extremes[][6] = {
      {kMax, kMax, kMax, kMax, kMax, kMax},
      {kMin, kMin, kMin, kMin, kMin, kMin},
      {kMax, kMin, kMax, kMin, kMax, kMin},
      {4194304, 0, 0, 0, 0, kMax},
      {kMin, 0, 0, 0, 0, 0},
      {-123456789, 987654321, -55555555, 0, 1, kMax},
  };
  for (const auto& a : extremes) {
    for (const std::int32_t x : {kMin, kMin + 1, -4194304, -1, 0, 1, 4194304, kMax}) {
      SCOPED_TRACE(x);
      EXPECT_EQ(EvalAnglePolynomial(x, a), PolynomialOracle(x, a));
    }
  }
  LensModel lens{};
  lens.centre = kMin;
  lens.scale = kMax;
  lens.offset = kMax;
  std::copy(std::begin(extremes[0]), std::end(extremes[0]), lens.a);
  const std::int16_t therm[2] = {32767, 32767};
  std::int32_t x = 0;
  std::int32_t angle = 0;
  PixelToAngle(kMax, lens, therm, &x, &angle);
  const std::int32_t p = Wrapped(static_cast<std::int64_t>(kMax) + 32767 * 256 +
                                 ((static_cast<std::int64_t>(kMax) * 32767) >> 16));
  EXPECT_EQ(x,
            Wrapped((static_cast<std::int64_t>(Wrapped(static_cast<std::int64_t>(p) - kMin)) * kMax) >> 16));
  EXPECT_EQ(angle, Wrapped(static_cast<std::int64_t>(PolynomialOracle(x, lens.a)) + kMax));

  EXPECT_EQ(FixTan(kMin), -(FixSin(kMin) / FixCos(kMin)));
  EXPECT_EQ(FixTan(-kQ22HalfPi / 2), -FixTan(kQ22HalfPi / 2));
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
