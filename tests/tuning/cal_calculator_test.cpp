// The calculator's tables are judged by the engine's calibration transform: measured points made
// from a known mapping must come back onto their screen marks.
#include "tuning/cal_calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "engine/calibration_transform.h"

namespace {

constexpr UINT kW = 40000;
constexpr CalMargins kMargins{2185, 1500, 2185, 1500};
constexpr double kRawLeft = -18000, kRawTop = 2000, kRawRight = 18000, kRawBottom = 30000;

using Mapping = std::function<void(double& x, double& y)>;

// Where the true (undistorted) sensor sees mark (column j, row i) of an n x m grid.
void IdealRaw(int j, int i, int nx, int ny, double& x, double& y) {
  x = kRawLeft + (kRawRight - kRawLeft) * j / nx;
  y = kRawTop + (kRawBottom - kRawTop) * i / ny;
}

double ScreenX(double j, int nx, const CalMargins& m = kMargins) {
  return (65535.0 - m.x0 - m.x1) * j / nx + m.x0;
}
double ScreenY(double i, int ny, const CalMargins& m = kMargins) {
  return (65535.0 - m.y0 - m.y1) * i / ny + m.y0;
}

POINTDEV Measure(double x, double y, const Mapping& distort) {
  distort(x, y);
  return {static_cast<std::int16_t>(std::lround(x)), static_cast<std::uint16_t>(std::lround(y))};
}

template <int Stride>
void MeasureGrid(int nx, int ny, const Mapping& distort, POINTDEV (*grid)[Stride]) {
  for (int i = 0; i <= ny; ++i) {
    for (int j = 0; j <= nx; ++j) {
      double x, y;
      IdealRaw(j, i, nx, ny, x, y);
      grid[i][j] = Measure(x, y, distort);
    }
  }
}

struct Result : CalCalcResult {
  CalErrorCode code;
  CalibrationData cal;
};

CalPreciseInput Input(int nx, int ny, int bnx, int bny, int angle, const POINTDEV (*grid)[10], UINT w = kW,
                      const CalMargins& margins = kMargins) {
  return {.nx = static_cast<BYTE>(nx),
          .ny = static_cast<BYTE>(ny),
          .bnx = static_cast<BYTE>(bnx),
          .bny = static_cast<BYTE>(bny),
          .angleEnable = angle,
          .W = w,
          .area = margins,
          .screen = margins,
          .measured = grid};
}

Result Precise(int mode, int nx, int ny, int bnx, int bny, int angle, const POINTDEV (*grid)[10], UINT w = kW,
               const CalMargins& margins = kMargins) {
  Result r{};
  CCalCalculator calc(0);
  calc.SetMode(mode);
  r.code = calc.CalcPreciseCalibration(Input(nx, ny, bnx, bny, angle, grid, w, margins), r.cal, r);
  return r;
}

// The largest distance (screen units) between where the transform puts the raw points and
// where the marks are.
double WorstMiss(const CalibrationData& cal, int nx, int ny, const Mapping& sensor, double step = 1.0) {
  double worst = 0;
  for (double i = 0; i <= ny + 1e-9; i += step) {
    for (double j = 0; j <= nx + 1e-9; j += step) {
      const double x = kRawLeft + (kRawRight - kRawLeft) * j / nx;
      const double y = kRawTop + (kRawBottom - kRawTop) * i / ny;
      const POINTDEV p = Measure(x, y, sensor);
      std::uint16_t out[2];
      EXPECT_NE(CalTransformPoint(cal, kW, p.x, p.y, out, false), 0) << j << "," << i;
      worst = std::max(worst, std::hypot(out[0] - ScreenX(j, nx), out[1] - ScreenY(i, ny)));
    }
  }
  return worst;
}

// A sensor mounted slightly sheared and scaled, with a gentle barrel of its lens on top.
const Mapping kDistorted = [](double& x, double& y) {
  const double nx = x / 18000.0;
  const double ny = (y - 16000.0) / 14000.0;
  const double sx = 1.0 + 0.03 * ny * ny;
  const double sy = 1.0 + 0.02 * nx * nx;
  const double ox = x, oy = y;
  x = 300 + 0.97 * ox * sx + 0.025 * (oy - 16000.0);
  y = 16200 + 1.02 * (oy - 16000.0) * sy - 0.015 * ox;
};

const Mapping kIdentity = [](double&, double&) {};

TEST(CalCalculatorPrecise, DistortedGridMapsBackOntoTheMarks) {
  for (int n : {1, 4, 9}) {
    POINTDEV grid[10][10]{};
    MeasureGrid(n, n, kDistorted, grid);
    const Result r = Precise(0, n, n, 1, 1, 0, grid);
    ASSERT_EQ(r.code, kCalSuccess) << n;
    EXPECT_EQ(r.cal.precise.nx1, n);
    EXPECT_EQ(r.cal.basic.nx2, 1);
    // The node correction is first order: at the marks the miss stays within 0.15 % of the
    // screen, and between them (where a single cell cannot follow the barrel) within 0.25 %.
    EXPECT_LT(WorstMiss(r.cal, n, n, kDistorted), 100.0) << n;
    if (n > 1) {
      EXPECT_LT(WorstMiss(r.cal, n, n, kDistorted, 0.25), 160.0) << n;
    }
  }
}

TEST(CalCalculatorPrecise, UncorrectedGridWouldMissByFar) {
  // The same oracle against the default record shows that the tolerance above means something.
  CalibrationData cal{};
  CalInitDefaultData(4, 1, {-18000, 2000}, {18000, 30000}, kMargins, cal);
  EXPECT_GT(WorstMiss(cal, 4, 4, kDistorted), 1000.0);
}

TEST(CalCalculatorPrecise, PerfectRectangleGivesCornersAndTheInsetScreenGrid) {
  POINTDEV grid[10][10]{};
  grid[0][0] = {-1000, 500};
  grid[0][1] = {3000, 500};
  grid[1][0] = {-1000, 7000};
  grid[1][1] = {3000, 7000};
  const Result r = Precise(0, 1, 1, 2, 2, 0, grid);
  ASSERT_EQ(r.code, kCalSuccess);
  EXPECT_EQ(r.message, u"");
  for (int i = 0; i <= 1; ++i) {
    for (int j = 0; j <= 1; ++j) {
      EXPECT_EQ(r.cal.precise.devTbl[i][j].x, grid[i][j].x);
      EXPECT_EQ(r.cal.precise.devTbl[i][j].y, grid[i][j].y);
    }
  }
  const int xs[3] = {2185, 32767, 63350};  // 61165 * j / 2 + 2185
  const int ys[3] = {1500, 32767, 64035};
  for (int i = 0; i <= 2; ++i) {
    for (int j = 0; j <= 2; ++j) {
      EXPECT_EQ(r.cal.basic.hiTbl[i][j].x, xs[j]);
      EXPECT_EQ(r.cal.basic.hiTbl[i][j].y, ys[i]);
    }
  }
  EXPECT_EQ(r.cal.basic.devMin.x, -1000);
  EXPECT_EQ(r.cal.basic.devMin.y, 500);
  EXPECT_EQ(r.cal.basic.devMax.x, 3000);
  EXPECT_EQ(r.cal.basic.devMax.y, 7000);
  EXPECT_EQ(r.cal.angle.bAngleEnb, 0);
  EXPECT_EQ(r.dL, 0.0);
}

TEST(CalCalculatorPrecise, InputsOutOfRangeLeaveTheRecordUntouched) {
  POINTDEV grid[10][10]{};
  MeasureGrid(4, 4, kIdentity, grid);
  struct Case {
    int nx, ny, bnx, bny;
    UINT w;
  } cases[] = {{0, 4, 1, 1, kW}, {10, 4, 1, 1, kW}, {4, 0, 1, 1, kW},
               {4, 4, 5, 1, kW}, {4, 4, 1, 0, kW},  {4, 4, 1, 1, 0}};
  for (const Case& c : cases) {
    Result r{};
    std::memset(&r.cal, 0x5A, sizeof(r.cal));
    CalibrationData before;
    std::memcpy(&before, &r.cal, sizeof(before));
    CCalCalculator calc(0);
    r.code = calc.CalcPreciseCalibration(Input(c.nx, c.ny, c.bnx, c.bny, 1, grid, c.w), r.cal, r);
    EXPECT_EQ(r.code, kCalErrInput);
    EXPECT_EQ(r.errorCount, 0);
    EXPECT_EQ(r.message, u"ERR : input parameter(s).");
    EXPECT_EQ(std::memcmp(&before, &r.cal, sizeof(before)), 0);
  }
}

TEST(CalCalculatorPrecise, CornersOutOfOrderComeBeforeTheNodeList) {
  POINTDEV grid[10][10]{};
  MeasureGrid(2, 2, kIdentity, grid);
  grid[1][0].x = grid[1][1].x;  // also out of order
  grid[0][0].x = grid[2][2].x;
  for (int angle : {0, 1}) {
    Result r = Precise(0, 2, 2, 1, 1, angle, grid);
    EXPECT_EQ(r.code, kCalErrMinMaxX);
    EXPECT_EQ(r.errorCount, 0);
    EXPECT_EQ(r.message, u"ERR : minimum x is greater than maximum x.");
  }
  MeasureGrid(2, 2, kIdentity, grid);
  grid[2][2].y = grid[0][0].y;
  Result r = Precise(0, 2, 2, 1, 1, 0, grid);
  EXPECT_EQ(r.code, kCalErrMinMaxY);
  EXPECT_EQ(r.message, u"ERR : minimum y is greater than maximum y.");
}

TEST(CalCalculatorPrecise, EqualNeighboursAreBothListedInRowOrder) {
  POINTDEV grid[10][10]{};
  MeasureGrid(2, 2, kIdentity, grid);
  grid[1][1].x = grid[1][2].x;  // (1, 1) and (2, 1) share x
  const CalibrationData untouched{};
  Result r = Precise(0, 2, 2, 1, 1, 0, grid);
  ASSERT_EQ(r.code, kCalErrNodeOrder);
  ASSERT_EQ(r.errorCount, 2);
  EXPECT_EQ(r.errorList[0], (1u << 16) | 1u);
  EXPECT_EQ(r.errorList[1], (1u << 16) | 2u);
  EXPECT_EQ(r.message, u"(1, 1) -> (18000, 16000) , (2, 1) -> (18000, 16000) ");
  EXPECT_EQ(std::memcmp(&untouched, &r.cal, sizeof(untouched)), 0);
}

TEST(CalCalculatorPrecise, HalfACellFromItsPlaceIsRejected) {
  // TL (-1000, 1000), BR (1000, 3001): tolerances 2000 / 4 = 500 and 2001 / 4 = 500.
  POINTDEV grid[10][10]{};
  for (int i = 0; i <= 2; ++i) {
    for (int j = 0; j <= 2; ++j)
      grid[i][j] = {static_cast<std::int16_t>(-1000 + 1000 * j),
                    static_cast<std::uint16_t>(1000 + 1000 * i + (i == 2))};
  }
  grid[1][1].x = 500;
  Result r = Precise(0, 2, 2, 1, 1, 0, grid);
  ASSERT_EQ(r.code, kCalErrNodeGap);
  ASSERT_EQ(r.errorCount, 1);
  EXPECT_EQ(r.errorList[0], (1u << 16) | 1u);
  EXPECT_EQ(r.message, u"(1, 1) -> (500, 2000) ");
  grid[1][1].x = 499;
  EXPECT_EQ(Precise(0, 2, 2, 1, 1, 0, grid).code, kCalSuccess);
  grid[1][1] = {0, 1500};  // uniform y is 1000 + 2001 / 2 = 2000
  EXPECT_EQ(Precise(0, 2, 2, 1, 1, 0, grid).code, kCalErrNodeGap);
  grid[1][1].y = 1501;
  EXPECT_EQ(Precise(0, 2, 2, 1, 1, 0, grid).code, kCalSuccess);
}

// The sensor as seen with camera L turned by -dL and camera R by -dR: the exact correction by
// +dL, +dR takes it back.
Mapping Turned(double dL, double dR) {
  return [dL, dR](double& x, double& y) {
    const CCalCalculator calc(0);
    POINT p{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
    calc.CorrectAngleExact(kW, -dL, -dR, p);
    x = p.x;
    y = p.y;
  };
}

TEST(CalCalculatorAngle, LinearFitTakesTurnedCamerasBackOntoTheMarks) {
  const Mapping turned = Turned(0.004, -0.003);
  POINTDEV grid[10][10]{};
  MeasureGrid(4, 4, turned, grid);
  const Result r = Precise(0, 4, 4, 1, 1, 1, grid);
  ASSERT_EQ(r.code, kCalSuccess) << r.message.toUtf8();
  EXPECT_EQ(r.cal.angle.bAngleEnb, 1);
  EXPECT_NEAR(r.cal.angle.dDeltaL / 16384.0, 0.004, 0.0005);
  EXPECT_NEAR(r.cal.angle.dDeltaR / 16384.0, -0.003, 0.0005);
  EXPECT_EQ(r.dL, 0.0);  // mode 0 hands nothing to the lens
  EXPECT_LT(WorstMiss(r.cal, 4, 4, turned), 40.0);
  EXPECT_LT(WorstMiss(r.cal, 4, 4, turned, 0.5), 80.0);
}

TEST(CalCalculatorAngle, TwoStageModesReturnTheCameraTurnsForTheLens) {
  for (int mode : {1, 2}) {
    POINTDEV grid[10][10]{};
    MeasureGrid(4, 4, Turned(0.02, 0.015), grid);
    const Result r = Precise(mode, 4, 4, 1, 1, 1, grid);
    ASSERT_EQ(r.code, kCalSuccess) << mode;
    EXPECT_NEAR(r.dL, 0.02, 0.002) << mode;
    EXPECT_NEAR(r.dR, 0.015, 0.002) << mode;
    // What is left after the lens takes the turns is small.
    EXPECT_LT(std::abs(r.cal.angle.dDeltaL), 16384 * 0.002) << mode;
    EXPECT_LT(std::abs(r.cal.angle.dDeltaR), 16384 * 0.002) << mode;
    // Once the lens holds the fitted turns, only the rest of the turns is left in the sensor.
    EXPECT_LT(WorstMiss(r.cal, 4, 4, Turned(0.02 - r.dL, 0.015 - r.dR)), 20.0) << mode;
    EXPECT_LT(WorstMiss(r.cal, 4, 4, Turned(0.02 - r.dL, 0.015 - r.dR), 0.5), 20.0) << mode;
  }
}

TEST(CalCalculatorEdge, TopRowAndBottomCornersGiveAUniformTable) {
  POINTDEV grid[10][10]{};
  MeasureGrid(4, 4, kIdentity, grid);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 0; j <= 4; ++j) grid[i][j] = {};  // never measured
  }
  grid[4][1] = grid[4][2] = grid[4][3] = {};
  grid[0][2].y += 100;
  Result r = Precise(3, 4, 4, 1, 1, 0, grid);
  ASSERT_EQ(r.code, kCalSuccess) << r.message.toUtf8();
  for (int i = 0; i <= 4; ++i) {
    for (int j = 0; j <= 4; ++j) {
      EXPECT_EQ(r.cal.precise.devTbl[i][j].x, -18000 + 9000 * j);
      EXPECT_EQ(r.cal.precise.devTbl[i][j].y, 2000 + 7000 * i);
    }
  }
  EXPECT_LT(WorstMiss(r.cal, 4, 4, kIdentity), 2.0);

  // Bottom left beyond bottom right, and a top-row point below the bottom.
  POINTDEV bad[10][10];
  std::memcpy(bad, grid, sizeof(bad));
  bad[4][0].x = bad[4][4].x;
  EXPECT_EQ(Precise(3, 4, 4, 1, 1, 0, bad).code, kCalErrMinMaxX);
  std::memcpy(bad, grid, sizeof(bad));
  bad[0][2].y = bad[4][4].y;
  r = Precise(3, 4, 4, 1, 1, 1, bad);
  EXPECT_EQ(r.code, kCalErrNodeOrder);
  ASSERT_EQ(r.errorCount, 1);
  EXPECT_EQ(r.errorList[0], 2u);
  // Bottom left off its place by half a cell: listed as {0, ny}.
  std::memcpy(bad, grid, sizeof(bad));
  bad[4][0].x += 4500;
  r = Precise(3, 4, 4, 1, 1, 0, bad);
  EXPECT_EQ(r.code, kCalErrNodeGap);
  ASSERT_EQ(r.errorCount, 1);
  EXPECT_EQ(r.errorList[0], 4u << 16);
}

}  // namespace
