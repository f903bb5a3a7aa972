#include "engine/calibration_transform.h"

#include <gtest/gtest.h>

namespace {

constexpr CalMargins kMargins{2185, 2185, 2185, 2185};

CalibrationData Model4Default() {
  CalibrationData cal{};
  CalInitDefaultData(4, 1, {-20000, 200}, {20000, 40000}, kMargins, cal);
  return cal;
}

TEST(CalibrationDefaults, UniformGridsOverTheRawArea) {
  const CalibrationData cal = Model4Default();
  EXPECT_EQ(cal.precise.nx1, 4);
  EXPECT_EQ(cal.basic.nx2, 1);
  const int xs[5] = {-20000, -10000, 0, 10000, 20000};
  const int ys[5] = {200, 10150, 20100, 30050, 40000};
  for (int j = 0; j <= 4; ++j) {
    for (int i = 0; i <= 4; ++i) {
      EXPECT_EQ(cal.precise.devTbl[j][i].x, xs[i]);
      EXPECT_EQ(cal.precise.devTbl[j][i].y, ys[j]);
    }
  }
  EXPECT_EQ(cal.basic.hiTbl[0][0].x, 2185);
  EXPECT_EQ(cal.basic.hiTbl[1][1].x, 63350);
  EXPECT_EQ(cal.basic.hiTbl[1][0].y, 63350);

  CalibrationData odd{};
  CalInitDefaultData(12, 0, {-20000, 200}, {20000, 40000}, kMargins, odd);
  EXPECT_EQ(odd.precise.nx1, 1);
  EXPECT_EQ(odd.precise.ny1, 1);
  EXPECT_EQ(odd.basic.nx2, 1);
  EXPECT_EQ(odd.precise.devTbl[1][1].x, 20000);
  // Uneven cells truncate toward zero.
  CalInitDefaultData(3, 3, {-100, 0}, {100, 100}, {0, 0, 0, 0}, odd);
  EXPECT_EQ(odd.precise.devTbl[0][1].x, -34);  // 200 / 3 - 100 = 66 - 100
  EXPECT_EQ(odd.basic.hiTbl[0][1].x, 21845);
}

TEST(CalibrationTransform, AreaCornersMapToTheMargins) {
  const CalibrationData cal = Model4Default();
  std::uint16_t out[2] = {};
  EXPECT_EQ(CalTransformPoint(cal, 32767, -20000, 200, out, false), 1);
  EXPECT_EQ(out[0], 2185);
  EXPECT_EQ(out[1], 2185);
  EXPECT_EQ(CalTransformPoint(cal, 32767, 20000, 40000, out, false), 1);
  EXPECT_EQ(out[0], 65535 - 2185);
  EXPECT_EQ(out[1], 65535 - 2185);
  EXPECT_EQ(CalTransformPoint(cal, 32767, 0, 20100, out, false), 1);
  EXPECT_EQ(out[0], 32768);  // 2185 + 61165 / 2 = 32767.5, rounded half up
  EXPECT_EQ(CalTransformPoint(cal, 32767, 7, 33, out, true), 1);
  EXPECT_EQ(out[0], 7);  // the uniform precise table is the identity
  EXPECT_EQ(out[1], 33);
}

TEST(CalibrationTransform, BeyondTheAreaExtrapolatesAndClamps) {
  const CalibrationData cal = Model4Default();
  std::uint16_t out[2] = {};
  EXPECT_EQ(CalTransformPoint(cal, 32767, 32000, 20100, out, false), 2);
  EXPECT_EQ(out[0], 65535);
  EXPECT_EQ(CalTransformPoint(cal, 32767, -32000, 100, out, false), 2);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 2031);  // 100 units below the area: 2185 - 100 x 61165 / 39800, extrapolated
}

TEST(CalibrationTransform, BadTablesGiveNoPoint) {
  CalibrationData cal = Model4Default();
  cal.precise.nx1 = 10;
  std::uint16_t out[2] = {1, 1};
  EXPECT_EQ(CalTransformPoint(cal, 32767, 0, 20000, out, false), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  cal = Model4Default();
  cal.basic.ny2 = 0;
  EXPECT_EQ(CalTransformPoint(cal, 32767, 0, 20000, out, false), 0);
  // A table whose corners coincide spans nothing on that axis.
  cal = Model4Default();
  cal.basic.devMax.x = cal.basic.devMin.x;
  EXPECT_EQ(CalTransformPoint(cal, 32767, 0, 20000, out, false), 0);
  cal = Model4Default();
  cal.precise.devTbl[4][4].y = cal.precise.devTbl[0][0].y;
  EXPECT_EQ(CalTransformPoint(cal, 32767, 0, 20000, out, false), 0);
}

TEST(CalibrationTransform, WrappedBorderNodesAreReadRelativeToTheCorner) {
  CalibrationData cal = Model4Default();
  // The top-right node holds 65566, stored wrapped as 30; the corner node below it is 65500.
  cal.basic.hiTbl[0][1].x = 30;
  cal.basic.hiTbl[1][1].x = 65500;
  std::uint16_t out[2] = {};
  EXPECT_EQ(CalTransformPoint(cal, 32767, 20000, 200, out, false), 2);
  EXPECT_EQ(out[0], 65535);
  EXPECT_EQ(CalTransformPoint(cal, 32767, 20000, 40000, out, false), 1);
  EXPECT_EQ(out[0], 65500);
}

TEST(AngleCorrection, ZeroDeltasLeaveThePointAndYZeroIsUntouched) {
  std::int32_t x = -1234;
  std::int32_t y = 20000;
  CalAdjustAngle(0, 0, 0, 32767, &x, &y);
  EXPECT_EQ(x, -1234);
  EXPECT_EQ(y, 20000);
  x = 555;
  y = 0;
  CalAdjustAngle(100, -200, 50, 32767, &x, &y);
  EXPECT_EQ(x, 555);
  EXPECT_EQ(y, 0);
  // A small D correction turns the point about the origin: x gains dD y, y loses dD x.
  x = 1000;
  y = 20000;
  CalAdjustAngle(0, 0, 16, 32767, &x, &y);  // 16 / 16384 rad
  EXPECT_EQ(x, 1000 + 20);                  // 19.53 rounded
  EXPECT_EQ(y, 20000 - 1);                  // 19999.02 truncated after + 0.5
}

// The largest corrections a calibration record can carry move a point near the camera edge far
// beyond 32 bits: the point converts as the conversion instruction does, and the transform goes on
// to a point on the screen's border.
TEST(AngleCorrection, CorrectionsBeyondThirtyTwoBitsGiveTheIndefiniteInteger) {
  std::int32_t x = -32768;
  std::int32_t y = 1;
  CalAdjustAngle(32767, 32767, 0, 32767, &x, &y);
  EXPECT_EQ(x, INT32_MIN);  // about 3.2e9
  EXPECT_EQ(y, -163832);    // 1 - 1.99994 (8192.25 + 73727.0), rounded as the transform rounds

  CalibrationData cal{};
  CalInitDefaultData(4, 1, {-16000, 2000}, {16000, 30000}, {500, 500, 500, 500}, cal);
  cal.angle = {1, 32767, 32767, -32767};
  std::uint16_t out[2] = {};
  for (const std::int16_t px : {-32768, 0, 32767}) {
    for (const std::uint16_t py : {1, 2, 65535}) {
      const int code = CalTransformPoint(cal, 32767, px, py, out, false);
      EXPECT_TRUE(code == 1 || code == 2) << px << "," << py;
    }
  }
}

}  // namespace
