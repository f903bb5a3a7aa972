// The calculator's steps and its basic calibration, with the engine's transform as the judge of
// the tables it builds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/calibration_transform.h"
#include "tuning/cal_calculator.h"

namespace {

// Passed as W both to the calculator and to CalTransformPoint.
constexpr UINT kW = 40000;
// 2185 on each side in x and 1500 on each side in y, which gives the expected outputs 65535 - 2 ×
// 2185 and 65535 - 2 × 1500 wide.
constexpr CalMargins kMargins{2185, 1500, 2185, 1500};

// Carries the returned code together with the result, so Basic can return both.
struct Outcome : CalCalcResult {
  CalErrorCode code = static_cast<CalErrorCode>(-1);
};

// The same margins serve as both area and screen, with a fixed 1 × 1 basic grid.
CalPreciseInput PreciseInput(int n, int angle, UINT w, const POINTDEV (*grid)[10]) {
  return {.nx = static_cast<BYTE>(n),
          .ny = static_cast<BYTE>(n),
          .bnx = 1,
          .bny = 1,
          .angleEnable = angle,
          .W = w,
          .area = kMargins,
          .screen = kMargins,
          .measured = grid};
}

// A sensor whose touches come out as raw = (ax * x + bx, ay * y + by) of the ideal raw area
// -18000..18000 x 2000..30000; the basic marks of a bnx x bny grid sit at the screen grid.
struct Sensor {
  double ax, bx, ay, by;
  // j and i are column and row counts out of nx and ny, e.g. j 2 of 4 gives x 0 and i 2 of 4 gives
  // y 16000; the results are rounded, then narrowed to int16 x and uint16 y.
  POINTDEV Raw(double j, double i, int nx, int ny) const {
    const double x = -18000 + 36000 * j / nx;
    const double y = 2000 + 28000 * i / ny;
    return {static_cast<std::int16_t>(std::lround(ax * x + bx)),
            static_cast<std::uint16_t>(std::lround(ay * y + by))};
  }
};

// A mode-0 precise calibration of an n x n grid with a 1 x 1 basic grid.
CalErrorCode RunPrecise(const POINTDEV (*grid)[10], int n, int angle, UINT w, CalibrationData& cal,
                        CString* message = nullptr) {
  CalCalcResult result;
  CCalCalculator calc(0);
  const CalErrorCode code = calc.CalcPreciseCalibration(PreciseInput(n, angle, w, grid), cal, result);
  if (message) *message = result.message;
  return code;
}

CalibrationData PreciseRecord(const Sensor& s, int n) {
  // (n + 1) × (n + 1) nodes in a 10 × 10 array, so n is at most 9.
  POINTDEV grid[10][10]{};
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) grid[i][j] = s.Raw(j, i, n, n);
  }
  CalibrationData cal{};
  // A non-fatal check: the record is returned even when the calculation fails.
  EXPECT_EQ(RunPrecise(grid, n, 0, kW, cal), 0);
  return cal;
}

// The 5 × 5 array holds at most a 4 × 4 grid of cells.
Outcome Basic(int bnx, int bny, const POINTDEV (*grid)[5], CalibrationData& cal, UINT w = kW) {
  Outcome o;
  CCalCalculator calc(0);
  o.code = calc.CalcBasicCalibration({.bnx = static_cast<BYTE>(bnx),
                                      .bny = static_cast<BYTE>(bny),
                                      .W = w,
                                      .margins = kMargins,
                                      .measured = grid},
                                     cal, o);
  return o;
}

void MeasureBasic(const Sensor& s, int bnx, int bny, POINTDEV (*grid)[5]) {
  for (int i = 0; i <= bny; ++i) {
    for (int j = 0; j <= bnx; ++j) grid[i][j] = s.Raw(j, i, bnx, bny);
  }
}

TEST(CalCalculatorBasic, MovedSensorIsRealignedOntoTheBasicMarks) {
  const Sensor installed{1.0, 0.0, 1.0, 0.0};
  // 3 % wider plus 450 in x, 3 % narrower less 600 in y.
  const Sensor moved{1.03, 450.0, 0.97, -600.0};
  for (int b : {1, 2, 4}) {
    // A fresh precise record each round, because Basic writes into cal.
    CalibrationData cal = PreciseRecord(installed, 4);
    const CalibrationData before = cal;
    POINTDEV grid[5][5]{};
    MeasureBasic(moved, b, b, grid);
    const Outcome o = Basic(b, b, grid, cal);
    ASSERT_EQ(o.code, kCalSuccess) << b;
    // The basic step leaves the angle and precise parts byte for byte as they were and sets only
    // the basic grid size.
    EXPECT_EQ(std::memcmp(&before.angle, &cal.angle, sizeof(cal.angle)), 0);
    EXPECT_EQ(std::memcmp(&before.precise, &cal.precise, sizeof(cal.precise)), 0);
    EXPECT_EQ(cal.basic.nx2, b);
    EXPECT_EQ(cal.basic.ny2, b);
    // Marks and the points between them land where the screen grid puts them.
    for (double i = 0; i <= b; i += 0.5) {
      for (double j = 0; j <= b; j += 0.5) {
        const POINTDEV p = moved.Raw(j, i, b, b);
        std::uint16_t out[2];
        ASSERT_EQ(CalTransformPoint(cal, kW, p.x, p.y, out, false), 1);
        // Expected x = 61165 × j / b + 2185, e.g. b 2 and j 1 give 32767.5, within 4.
        EXPECT_NEAR(out[0], (65535 - 2 * 2185) * j / b + 2185, 4.0) << b << ": " << j << "," << i;
        EXPECT_NEAR(out[1], (65535 - 2 * 1500) * i / b + 1500, 4.0) << b << ": " << j << "," << i;
      }
    }
  }
}

TEST(CalCalculatorBasic, AngleCorrectedRecordIsRealignedToo) {
  // Cameras turned by -0.004 and +0.003 radians; after the precise calibration the sensor shifts.
  const auto turned = [](double j, double i, int nx, int ny, int shiftX, int shiftY) {
    // Uses the calculator's exact correction as the sensor's turn of ideal points, then shifts
    // them: no shift for the precise grid, (300, -200) for the basic grid.
    const CCalCalculator turn(0);
    POINT p{static_cast<LONG>(std::lround(-18000 + 36000 * j / nx)),
            static_cast<LONG>(std::lround(2000 + 28000 * i / ny))};
    turn.CorrectAngleExact(kW, -0.004, 0.003, p);
    return POINTDEV{static_cast<std::int16_t>(p.x + shiftX), static_cast<std::uint16_t>(p.y + shiftY)};
  };
  POINTDEV precise[10][10]{};
  for (int i = 0; i <= 4; ++i) {
    for (int j = 0; j <= 4; ++j) precise[i][j] = turned(j, i, 4, 4, 0, 0);
  }
  CalibrationData cal{};
  CalCalcResult result;
  CCalCalculator calc(0);
  ASSERT_EQ(calc.CalcPreciseCalibration(PreciseInput(4, 1, kW, precise), cal, result), 0);
  // The fit found a turn, so the basic step runs over a record that has an angle correction.
  ASSERT_NE(cal.angle.dDeltaL, 0);
  POINTDEV grid[5][5]{};
  for (int i = 0; i <= 2; ++i) {
    for (int j = 0; j <= 2; ++j) grid[i][j] = turned(j, i, 2, 2, 300, -200);
  }
  ASSERT_EQ(Basic(2, 2, grid, cal).code, kCalSuccess);
  for (double i = 0; i <= 2; i += 0.5) {
    for (double j = 0; j <= 2; j += 0.5) {
      const POINTDEV p = turned(j, i, 2, 2, 300, -200);
      std::uint16_t out[2];
      ASSERT_EQ(CalTransformPoint(cal, kW, p.x, p.y, out, false), 1);
      // The basic marks within 0.05 % of the screen, the points between within 0.15 %.
      const double tolerance = (std::fmod(i, 1.0) == 0 && std::fmod(j, 1.0) == 0) ? 35.0 : 100.0;
      EXPECT_NEAR(out[0], (65535 - 2 * 2185) * j / 2 + 2185, tolerance) << j << "," << i;
      EXPECT_NEAR(out[1], (65535 - 2 * 1500) * i / 2 + 1500, tolerance) << j << "," << i;
    }
  }
}

TEST(CalCalculatorBasic, InputsOutOfRangeLeaveTheRecordUntouched) {
  POINTDEV grid[5][5]{};
  MeasureBasic({1, 0, 1, 0}, 1, 1, grid);
  const CalibrationData good = PreciseRecord({1, 0, 1, 0}, 4);
  struct Case {
    int bnx, bny;
    UINT w;
    int nx1, ny1;
  } cases[] = {{0, 1, kW, 4, 4}, {5, 1, kW, 4, 4},  {1, 5, kW, 4, 4}, {1, 1, 0, 4, 4},
               {1, 1, kW, 0, 4}, {1, 1, kW, 10, 4}, {1, 1, kW, 4, 0}, {1, 1, kW, 4, 10}};
  for (const Case& c : cases) {
    CalibrationData cal = good;
    cal.precise.nx1 = static_cast<BYTE>(c.nx1);
    cal.precise.ny1 = static_cast<BYTE>(c.ny1);
    const CalibrationData before = cal;
    const Outcome o = Basic(c.bnx, c.bny, grid, cal, c.w);
    // Each case gives the same code and text, and leaves the whole record byte-equal to how it
    // was.
    EXPECT_EQ(o.code, kCalErrInput);
    EXPECT_EQ(o.message, u"ERR : input parameter(s).");
    EXPECT_EQ(std::memcmp(&before, &cal, sizeof(cal)), 0);
  }
  // A precise table whose corners share an x cannot place a point (it would divide by zero).
  CalibrationData flat = good;
  flat.precise.devTbl[4][4].x = flat.precise.devTbl[0][0].x;
  const CalibrationData before = flat;
  EXPECT_EQ(Basic(1, 1, grid, flat).code, kCalErrInput);
  EXPECT_EQ(std::memcmp(&before, &flat, sizeof(flat)), 0);
}

TEST(CalCalculatorBasic, GridErrorsNameTheNodesAsMappedWhenChecked) {
  CalibrationData cal = PreciseRecord({1, 0, 1, 0}, 4);
  POINTDEV grid[5][5]{};
  MeasureBasic({1, 0, 1, 0}, 2, 2, grid);
  // The left column's x is set to the right column's, so the minimum x is no longer below the
  // maximum.
  grid[0][0].x = grid[2][2].x;
  Outcome o = Basic(2, 2, grid, cal);
  EXPECT_EQ(o.code, kCalErrMinMaxX);
  EXPECT_EQ(o.message, u"ERR : minimum x is greater than maximum x.");

  MeasureBasic({1, 0, 1, 0}, 2, 2, grid);
  // 9000 is exactly 7000 from 16000, and that already counts as a gap.
  grid[1][1].y = 9000;  // uniform place 16000, half a cell 7000
  o = Basic(2, 2, grid, cal);
  ASSERT_EQ(o.code, kCalErrNodeGap);
  ASSERT_EQ(o.errorCount, 1);
  // Each entry packs the column in the low 16 bits and the row in the high 16: (1, 1) is
  // 0x00010001.
  EXPECT_EQ(o.errorList[0], 0x00010001u);
  // The identity precise table leaves the point where it was measured.
  EXPECT_EQ(o.message, u"(1, 1) -> (0, 9000) ");
}

TEST(CalCalculatorSteps, PointsOutsideThePreciseTableAreExtrapolated) {
  // Columns at 0, 1200, 2000: located as if uniform (cells of 1000), valued by the nodes.
  C2DBuffer table(2, 3);
  // Rows at 0 and 1000 are uniform, so y passes through unchanged.
  const POINT nodes[2][3] = {{{0, 0}, {1200, 0}, {2000, 0}}, {{0, 1000}, {1200, 1000}, {2000, 1000}}};
  for (int i = 0; i < 2; ++i) std::memcpy(table.Row(i), nodes[i], sizeof(nodes[i]));
  CCalCalculator calc(0);
  calc.SetPreciseTable(2, 1, table);
  POINT p{2500, 1500};
  calc.MapByPreciseTable(p);
  EXPECT_EQ(p.x, 2400);  // 1200 + 1.5 x 800, not clamped at 2000
  EXPECT_EQ(p.y, 1500);
  p = {-500, -250};
  calc.MapByPreciseTable(p);
  // -500 is half a cell before the first cell (0 to 1200): 0 - 0.5 × 1200 = -600; 500 is half a
  // cell into it, giving 600.
  EXPECT_EQ(p.x, -600);
  EXPECT_EQ(p.y, -250);
  p = {500, 250};
  calc.MapByPreciseTable(p);
  EXPECT_EQ(p.x, 600);
}

TEST(CalCalculatorSteps, AngleCorrectionsLeaveUnturnedPointsAlone) {
  CCalCalculator calc(0);
  POINT p{1234, 5678};
  // Zero deltas leave the point exactly where it was.
  calc.CorrectAngleExact(kW, 0.0, 0.0, p);
  EXPECT_EQ(p.x, 1234);
  EXPECT_EQ(p.y, 5678);
  // A point at y 0 is left alone by both the exact and the linear correction, whatever the deltas.
  p = {1234, 0};
  calc.CorrectAngleExact(kW, 0.01, -0.02, p);
  calc.LoadAngleParams({1, 300, -200, 50}, kW);
  calc.CorrectAngleLinear(p);
  EXPECT_EQ(p.x, 1234);
  EXPECT_EQ(p.y, 0);
}

TEST(CalCalculatorSteps, LinearCorrectionAgreesWithTheEngine) {
  const CalAngleParam angle{1, 164, -120, 33};
  CCalCalculator calc(0);
  calc.LoadAngleParams(angle, kW);
  for (const POINT start : {POINT{-18000, 2000}, POINT{0, 16000}, POINT{17000, 29000}, POINT{-5000, 25000}}) {
    POINT p = start;
    calc.CorrectAngleLinear(p);
    std::int32_t x = start.x, y = start.y;
    // The engine's own adjustment of the same start point is the reference, within 2.
    CalAdjustAngle(angle.dDeltaL, angle.dDeltaR, angle.dDeltaD, kW, &x, &y);
    EXPECT_NEAR(p.x, x, 2) << start.x;
    EXPECT_NEAR(p.y, y, 2) << start.x;
    // Each start point must actually move, so the agreement means something.
    EXPECT_NE(p.x, start.x);
  }
}

TEST(CalCalculatorSteps, DeltasStoreTruncatedToFourteenBits) {
  // Scaled by 16384 and truncated toward zero: 0.0001 gives 1.6384, stored as 1; -0.99999 gives
  // -16383.8, stored as -16383, not rounded; 0.5 gives exactly 8192.
  EXPECT_EQ(CCalCalculator::StoreDelta(0.0001), 1);
  EXPECT_EQ(CCalCalculator::StoreDelta(-0.0001), -1);
  EXPECT_EQ(CCalCalculator::StoreDelta(0.5), 8192);
  EXPECT_EQ(CCalCalculator::StoreDelta(-0.99999), -16383);
}

TEST(CalCalculatorSteps, FitsOfPointsOnTheCameraLineAreSingular) {
  // A point at y = 0 has no angle rows: the fit reports a singular system and changes nothing.
  CCalCalculator calc(0);
  calc.LoadAngleParams({1, 0, 0, 0}, kW);
  const POINT corners[4] = {{-1000, 0}, {1000, 3000}, {-1000, 3000}, {1000, 0}};
  // Both start at 5 to show that the failed fit writes 0.
  double dL = 5, dR = 5;
  EXPECT_EQ(calc.FitAngle2(corners, 0, nullptr, dL, dR), -1);
  EXPECT_EQ(dL, 0.0);
  EXPECT_EQ(dR, 0.0);
  // The three-value fit and the two-stage fit fail the same way, and the calculator's deltas stay
  // 0.
  EXPECT_EQ(calc.FitAngle3(corners, 0, nullptr), -1);
  EXPECT_EQ(calc.DeltaL(), 0.0);
  EXPECT_EQ(calc.DeltaD(), 0.0);
  EXPECT_EQ(calc.FitAngleTwoStage(true, corners, 0, nullptr, dL, dR), -1);

  // The calculation then goes on without an angle correction.
  POINTDEV grid[10][10]{};
  grid[0][0] = {-1000, 0};
  grid[0][1] = {1000, 0};
  grid[1][0] = {-1000, 3000};
  grid[1][1] = {1000, 3000};
  CalibrationData cal{};
  CalCalcResult result;
  CCalCalculator run(0);
  // The same corners as a 1 × 1 precise grid succeed with the angle enabled but every delta 0.
  ASSERT_EQ(run.CalcPreciseCalibration(PreciseInput(1, 1, kW, grid), cal, result), 0);
  EXPECT_EQ(cal.angle.bAngleEnb, 1);
  EXPECT_EQ(cal.angle.dDeltaL, 0);
  EXPECT_EQ(cal.angle.dDeltaD, 0);
}

TEST(CalCalculatorSteps, AnAngleFitBeyondOneRadianEndsTheCalculation) {
  // A grid sheared by 45 degrees seen from cameras 1000 apart: the fit wants a turn of the whole
  // sensor of more than a radian.
  POINTDEV grid[10][10]{};
  grid[0][0] = {0, 1000};
  grid[0][1] = {1000, 1000};
  grid[1][0] = {1000, 2000};
  grid[1][1] = {2000, 2000};
  CalibrationData cal{};
  CString message;
  // W is 1000 here. Code 23 comes with the deltaD text, and the record stays all zero.
  EXPECT_EQ(RunPrecise(grid, 1, 1, 1000, cal, &message), 23);
  EXPECT_EQ(message, u"ERR : too large deltaD in the angle adjust parameter.");
  const CalibrationData zero{};
  EXPECT_EQ(std::memcmp(&zero, &cal, sizeof(cal)), 0);
}

TEST(CalCalculatorSteps, ErrorTexts) {
  const struct {
    CalErrorCode code;
    const char16_t* text;
  } table[] = {{kCalErrInput, u"ERR : input parameter(s)."},
               {kCalErrMinMaxX, u"ERR : minimum x is greater than maximum x."},
               {kCalErrMinMaxY, u"ERR : minimum y is greater than maximum y."},
               {kCalErrAngleCalc, u"ERR : can't calculate the angle adjust parameter."},
               {kCalErrDeltaL, u"ERR : too large deltaL in the angle adjust parameter."},
               {kCalErrDeltaR, u"ERR : too large deltaR in the angle adjust parameter."},
               {kCalErrDeltaD, u"ERR : too large deltaD in the angle adjust parameter."},
               {kCalSuccess, u"undefined err."},
               {static_cast<CalErrorCode>(14), u"undefined err."},
               {kCalErrNodeOrder, u"kept"},
               {kCalErrNodeGap, u"kept"}};
  // Starts as "kept": node-order and node-gap codes leave the message as it was, while success and
  // an unknown 14 get "undefined err.".
  for (const auto& row : table) {
    CString message(u"kept");
    CCalCalculator::GetErrorText(row.code, message);
    EXPECT_EQ(message, row.text) << row.code;
  }
  // Printed with both its name and its value.
  EXPECT_EQ(::testing::PrintToString(kCalErrNodeGap), "kCalErrNodeGap (13)");
}

TEST(CalCalculatorSteps, LongErrorListsStopAfterTwelveHundredCharacters) {
  C2DBuffer grid(10, 10);
  UINT list[100];
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      // Point (j, i) holds (-10000 - j, 20000 + i).
      static_cast<POINT*>(grid.Row(i))[j] = {-10000 - j, 20000 + i};
      // Packed as in errorList: column low, row high.
      list[i * 10 + j] = static_cast<UINT>(j) | (static_cast<UINT>(i) << 16);
    }
  }
  CString message(u"old");
  CCalCalculator::FormatGridErrors(grid, kCalErrNodeGap, 100, list, message);
  // Every entry "(j, i) -> (-1000j, 2000i) " is 26 characters and 28 with its ", ": the 43rd
  // entry (at 1176, after its ", ") takes the text to 1202, past 1199, so the 44th gives way to
  // the note.
  const std::string text = message.toUtf8();
  EXPECT_EQ(text.substr(0, 56), "(0, 0) -> (-10000, 20000) , (1, 0) -> (-10001, 20000) , ");
  EXPECT_EQ(text.size(), 1202u + std::string(", more errors...").size());
  // The 43rd entry, index 42, is row 4 and column 2.
  EXPECT_EQ(text.substr(1176), "(2, 4) -> (-10002, 20004) , more errors...");

  // A success code empties the message.
  CCalCalculator::FormatGridErrors(grid, kCalSuccess, 100, list, message);
  EXPECT_EQ(message, u"");
  message = u"kept";
  // With a count of 0 the message is left as it was.
  CCalCalculator::FormatGridErrors(grid, kCalErrNodeOrder, 0, list, message);
  EXPECT_EQ(message, u"kept");
}

}  // namespace
