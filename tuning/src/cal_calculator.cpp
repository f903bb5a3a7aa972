/*
 * Turns measured calibration points into the sensor's calibration tables. The precise calibration
 * checks the measured grid against the uniform grid between its corners, optionally fits and
 * removes camera-angle errors, builds the precise node table (up to 10 by 10) and the basic table
 * from the screen grid, and stores them as 16-bit values in CalibrationData. The basic calibration
 * reloads the stored angle deltas and precise table, maps a newly measured coarse grid (up to 5 by
 * 5) through them and rewrites only the basic part. Both paths work through member state (tables,
 * counts, deltas, baseL), and mode, set by SetMode, picks the edge layout (3) or the form of the
 * angle fit.
 */
#include "tuning/cal_calculator.h"

#include <algorithm>
#include <cmath>

#include "cal_floor.h"
#include "win/muldiv.h"

namespace {

POINT& At(C2DBuffer& g, int row, int column) {
  return static_cast<POINT*>(g.Row(row))[column];
}
const POINT& At(const C2DBuffer& g, int row, int column) {
  return static_cast<const POINT*>(g.Row(row))[column];
}

// 16-bit table values to 32 bits: a border node may hold a value wrapped past the 16-bit range,
// so it is read as its signed 16-bit difference from the corner of its border.
LONG Widened(int value, int reference) {
  // Example: reference 65530 and a wrapped value 3 give the 16-bit difference 9, so the node reads
  // as 65539.
  return reference + static_cast<std::int16_t>(static_cast<std::uint16_t>(value - reference));
}

// Each node of the target grid T is moved by the measured error (U - M), scaled from the measured
// spacing around the node to the target's, so that the measured point lands on its place.
void ShiftNodes(int nx, int ny, const C2DBuffer& M, const C2DBuffer& U, const C2DBuffer& T, POINT* out,
                int stride) {
  // At the grid's border the neighbour index falls back to the node itself, so the spacing becomes
  // a one-sided difference.
  for (int i = 0; i <= ny; ++i) {
    const int up = i > 0 ? i - 1 : 0;
    const int down = i < ny ? i + 1 : ny;
    for (int j = 0; j <= nx; ++j) {
      const int left = j > 0 ? j - 1 : 0;
      const int right = j < nx ? j + 1 : nx;
      const POINT& u = At(U, i, j);
      const POINT& m = At(M, i, j);
      const POINT& t = At(T, i, j);
      // Example: an error u.x - m.x of 10, with target spacing 2000 and measured spacing 1000,
      // moves the node by 20.
      out[i * stride + j] = {
          t.x + MulDiv(u.x - m.x, At(T, i, right).x - At(T, i, left).x, At(M, i, right).x - At(M, i, left).x),
          t.y + MulDiv(u.y - m.y, At(T, down, j).y - At(T, up, j).y, At(M, down, j).y - At(M, up, j).y)};
    }
  }
}

CalErrorCode GridError(const C2DBuffer& M, CalErrorCode code, CalCalcResult& result) {
  if (code != kCalSuccess)
    CCalCalculator::FormatGridErrors(M, code, result.errorCount, result.errorList, result.message);
  return code;
}

template <typename Node>
void WidenTable(int nx, int ny, const Node* nodes, int stride, C2DBuffer& out) {
  const Node& first = nodes[0];
  const Node& last = nodes[ny * stride + nx];
  // x is read as signed 16 bits and y as unsigned, the form StoreNodeS16 writes; only the first
  // and last column and row are widened, against the grid's first and last nodes.
  const int firstX = static_cast<std::int16_t>(first.x);
  const int lastX = static_cast<std::int16_t>(last.x);
  for (int i = 0; i <= ny; ++i) {
    for (int j = 0; j <= nx; ++j) {
      const Node& n = nodes[i * stride + j];
      POINT& p = At(out, i, j);
      const int x = static_cast<std::int16_t>(n.x);
      const int y = static_cast<std::uint16_t>(n.y);
      p.x = j == 0 ? Widened(x, firstX) : j == nx ? Widened(x, lastX) : x;
      p.y = i == 0    ? Widened(y, static_cast<std::uint16_t>(first.y))
            : i == ny ? Widened(y, static_cast<std::uint16_t>(last.y))
                      : y;
    }
  }
}

}  // namespace

CCalCalculator::CCalCalculator(short centreOffset) : centre(centreOffset) {}

CCalCalculator::~CCalCalculator() = default;

void CCalCalculator::SetMode(int newMode) {
  mode = newMode;
}

void CCalCalculator::MakeScreenGrid(int nx, int ny, const CalMargins& m, C2DBuffer& grid) {
  grid.AllocPoints(ny + 1, nx + 1);
  for (int i = 0; i <= ny; ++i) {
    for (int j = 0; j <= nx; ++j) {
      // Example: with nx = 4 and no margins, column 2 lies at 65535 * 2 / 4 = 32767, the division
      // truncating.
      At(grid, i, j) = {(65535 - m.x0 - m.x1) * j / nx + m.x0, (65535 - m.y0 - m.y1) * i / ny + m.y0};
    }
  }
}

void CCalCalculator::MakeCornerGrid(int nx, int ny, const C2DBuffer& M, C2DBuffer& U, POINT& tl, POINT& br,
                                    POINT& bl, POINT& tr) {
  tl = At(M, 0, 0);
  br = At(M, ny, nx);
  bl = At(M, ny, 0);
  tr = At(M, 0, nx);
  U.AllocPoints(ny + 1, nx + 1);
  for (int i = 0; i <= ny; ++i) {
    for (int j = 0; j <= nx; ++j) {
      // Only tl and br span this uniform grid; bl and tr are returned for the checks and the angle
      // fit.
      At(U, i, j) = {j * (br.x - tl.x) / nx + tl.x, i * (br.y - tl.y) / ny + tl.y};
    }
  }
}

void CCalCalculator::MakePreciseNodes(int nx, int ny, const C2DBuffer& M, const C2DBuffer& U) {
  nx1 = static_cast<BYTE>(nx);
  ny1 = static_cast<BYTE>(ny);
  // U is both target and ideal position, so each precise node is U plus the error U - M, rescaled
  // by U's spacing over M's.
  ShiftNodes(nx, ny, M, U, U, &devTbl[0][0], 10);
}

void CCalCalculator::SetPreciseTable(int nx, int ny, const C2DBuffer& U) {
  nx1 = static_cast<BYTE>(nx);
  ny1 = static_cast<BYTE>(ny);
  for (int i = 0; i <= ny; ++i) {
    for (int j = 0; j <= nx; ++j) devTbl[i][j] = At(U, i, j);
  }
}

void CCalCalculator::MakeBasicNodes(int nx, int ny, const C2DBuffer& M, const C2DBuffer& U,
                                    const C2DBuffer& I) {
  ShiftNodes(nx, ny, M, U, I, &hiTbl[0][0], 5);
}

void CCalCalculator::MapByPreciseTable(POINT& p) const {
  const POINT& first = devTbl[0][0];
  const POINT& last = devTbl[ny1][nx1];
  // The cell comes from the point's share of the span between the first and last node, computed in
  // 64 bits; those nodes must differ on both axes. Example: first.x 1000, last.x 9000, nx1 4, p.x
  // 6000 give fx 2.5, cell 2, s 0.5.
  const double fx = static_cast<double>(static_cast<long long>(p.x - first.x) * nx1) / (last.x - first.x);
  const double fy = static_cast<double>(static_cast<long long>(p.y - first.y) * ny1) / (last.y - first.y);
  // Clamping to the outer cells lets points beyond the table extrapolate from the border cell,
  // with s or t outside 0 to 1.
  const int e = std::clamp(static_cast<int>(FloorToLong(fx)), 0, nx1 - 1);
  const int g = std::clamp(static_cast<int>(FloorToLong(fy)), 0, ny1 - 1);
  const double s = fx - e;
  const double t = fy - g;
  const POINT& a = devTbl[g][e];
  const POINT& b = devTbl[g][e + 1];
  const POINT& c = devTbl[g + 1][e + 1];
  const POINT& d = devTbl[g + 1][e];
  p.x = FloorToLong((1 - s) * (1 - t) * a.x + s * (1 - t) * b.x + s * t * c.x + (1 - s) * t * d.x);
  p.y = FloorToLong((1 - s) * (1 - t) * a.y + s * (1 - t) * b.y + s * t * c.y + (1 - s) * t * d.y);
}

CalErrorCode CCalCalculator::AngleRangeCode(double dL, double dR) const {
  // The first delta beyond one radian picks the code, in the order L, R, D; dL and dR are the
  // two-stage fit's first-stage angles.
  if (std::fabs(dL) > 1.0 || std::fabs(dDeltaL) > 1.0) return kCalErrDeltaL;
  if (std::fabs(dR) > 1.0 || std::fabs(dDeltaR) > 1.0) return kCalErrDeltaR;
  if (std::fabs(dDeltaD) > 1.0) return kCalErrDeltaD;
  return kCalSuccess;
}

void CCalCalculator::MakeScreenBasic(const CalPreciseInput& input, const C2DBuffer& M) {
  const int bnx = input.bnx;
  const int bny = input.bny;
  const CalMargins& m1 = input.area;
  C2DBuffer I;
  MakeScreenGrid(bnx, bny, input.screen, I);
  nx2 = static_cast<BYTE>(bnx);
  ny2 = static_cast<BYTE>(bny);
  for (int i = 0; i <= bny; ++i) {
    for (int j = 0; j <= bnx; ++j) hiTbl[i][j] = At(I, i, j);
  }
  const POINT& tl = At(M, 0, 0);
  const POINT& br = At(M, input.ny, input.nx);
  const int spanX = br.x - tl.x;
  const int spanY = br.y - tl.y;
  const int wx = 65535 - m1.x0 - m1.x1;
  const int wy = 65535 - m1.y0 - m1.y1;
  const POINT& first = At(I, 0, 0);
  const POINT& last = At(I, bny, bnx);
  // The screen grid's first and last nodes are mapped linearly into device units, the area margins
  // corresponding to the measured corners tl and br; a screen margin equal to the area margin
  // gives exactly tl.
  devMin = {MulDiv(first.x - m1.x0, spanX, wx) + tl.x, MulDiv(first.y - m1.y0, spanY, wy) + tl.y};
  devMax = {MulDiv(last.x - m1.x0, spanX, wx) + tl.x, MulDiv(last.y - m1.y0, spanY, wy) + tl.y};
}

CalErrorCode CCalCalculator::CalcPreciseTables(const CalPreciseInput& input, C2DBuffer& M,
                                               CalCalcResult& result) {
  return CalcTables(false, input, M, result);
}

CalErrorCode CCalCalculator::CalcPreciseTablesEdge(const CalPreciseInput& input, C2DBuffer& M,
                                                   CalCalcResult& result) {
  return CalcTables(true, input, M, result);
}

// The edge layout measured only the top row and the two bottom corners: its checks look at those
// alone, only those are corrected, and its precise table is the uniform grid between the corners.
CalErrorCode CCalCalculator::CalcTables(bool edge, const CalPreciseInput& input, C2DBuffer& M,
                                        CalCalcResult& result) {
  const int nx = input.nx;
  const int ny = input.ny;
  const int angleEnable = input.angleEnable;
  const UINT W = input.W;
  int* count = &result.errorCount;
  UINT* list = result.errorList;
  double& dL = result.dL;
  double& dR = result.dR;
  C2DBuffer U;
  POINT tl, br, bl, tr;
  MakeCornerGrid(nx, ny, M, U, tl, br, bl, tr);
  CalErrorCode code;
  // With the angle correction on, only the order is checked here; the full check against U runs
  // after the correction.
  if (edge) {
    code = angleEnable ? CheckEdgeOrder(nx, ny, M, tl, br, count, list)
                       : CheckEdgeGrid(nx, ny, M, U, tl, br, count, list);
  } else {
    code = angleEnable ? CheckGridOrder(nx, ny, M, tl, br, count, list)
                       : CheckGrid(nx, ny, M, U, tl, br, count, list);
  }
  if (code != kCalSuccess) return GridError(M, code, result);
  dL = 0.0;
  dR = 0.0;
  // CorrectAngleLinear reads baseL, and a later CalcBasicTable on this calculator reads bAngleEnb.
  bAngleEnb = angleEnable;
  baseL = W;
  if (angleEnable) {
    const POINT corners[4] = {tl, br, bl, tr};
    // The nx - 1 interior nodes of the top row, contiguous in row 0, serve as the extra points.
    const POINT* extras = &At(M, 0, 1);
    // The edge layout and modes 1 and 2 use the two-stage fit, with extras in its first stage only
    // for mode 2; other modes fit all three deltas at once. The range check below judges the
    // resulting deltas.
    if (edge || mode == 1 || mode == 2) {
      FitAngleTwoStage(!edge && mode == 2, corners, nx - 1, extras, dL, dR);
    } else {
      FitAngle3(corners, nx - 1, extras);
    }
    code = AngleRangeCode(dL, dR);
    if (code != kCalSuccess) return code;
    const auto correct = [&](POINT& p) {
      // The exact step runs only when the two-stage fit kept nonzero angles; the linear step uses
      // the three member deltas.
      if (dL != 0.0 || dR != 0.0) CorrectAngleExact(W, dL, dR, p);
      CorrectAngleLinear(p);
    };
    if (edge) {
      for (int j = 0; j <= nx; ++j) correct(At(M, 0, j));
      correct(At(M, ny, 0));
      correct(At(M, ny, nx));
    } else {
      for (int i = 0; i <= ny; ++i) {
        for (int j = 0; j <= nx; ++j) correct(At(M, i, j));
      }
    }
    // The uniform grid is rebuilt from the corrected corners, and the corrected points must now
    // pass the full check.
    MakeCornerGrid(nx, ny, M, U, tl, br, bl, tr);
    code = edge ? CheckEdgeGrid(nx, ny, M, U, tl, br, count, list)
                : CheckGrid(nx, ny, M, U, tl, br, count, list);
    if (code != kCalSuccess) return GridError(M, code, result);
  }
  if (edge) {
    SetPreciseTable(nx, ny, U);
  } else {
    MakePreciseNodes(nx, ny, M, U);
  }
  MakeScreenBasic(input, M);
  return kCalSuccess;
}

CalErrorCode CCalCalculator::CalcBasicTable(int bnx, int bny, const C2DBuffer& I, C2DBuffer& M,
                                            CalCalcResult& result) {
  C2DBuffer U;
  POINT tl, br, bl, tr;
  MakeCornerGrid(bnx, bny, M, U, tl, br, bl, tr);
  // Only the order is checked before mapping; the full check follows on the mapped points.
  CalErrorCode code = CheckGridOrder(bnx, bny, M, tl, br, &result.errorCount, result.errorList);
  if (code != kCalSuccess) return GridError(M, code, result);
  for (int i = 0; i <= bny; ++i) {
    for (int j = 0; j <= bnx; ++j) {
      if (bAngleEnb) CorrectAngleLinear(At(M, i, j));
      // Each node is angle-corrected when the loaded calibration enables it, then mapped through
      // the precise table.
      MapByPreciseTable(At(M, i, j));
    }
  }
  MakeCornerGrid(bnx, bny, M, U, tl, br, bl, tr);
  code = CheckGrid(bnx, bny, M, U, tl, br, &result.errorCount, result.errorList);
  if (code != kCalSuccess) return GridError(M, code, result);
  MakeBasicNodes(bnx, bny, M, U, I);
  nx2 = static_cast<BYTE>(bnx);
  ny2 = static_cast<BYTE>(bny);
  // The corners of the mapped grid, from the second MakeCornerGrid, bound the basic table.
  devMin = tl;
  devMax = br;
  return kCalSuccess;
}

void CCalCalculator::StoreNodeS16(const POINT& node, CalDevPoint& out) {
  out.x = static_cast<std::int16_t>(node.x);
  out.y = static_cast<std::uint16_t>(node.y);
}

void CCalCalculator::StoreNodeU16(const POINT& node, CalHiPoint& out) {
  out.x = static_cast<std::uint16_t>(node.x);
  out.y = static_cast<std::uint16_t>(node.y);
}

void CCalCalculator::WriteBasicPart(CalBasicParam& basic) const {
  basic.nx2 = nx2;
  basic.ny2 = ny2;
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) StoreNodeU16(hiTbl[i][j], basic.hiTbl[i][j]);
  }
  StoreNodeS16(devMin, basic.devMin);
  StoreNodeS16(devMax, basic.devMax);
}

std::int16_t CCalCalculator::StoreDelta(double radians) {
  // Example: 0.5 radian stores as 8192; the int cast truncates toward zero. After AngleRangeCode
  // passes, each delta stays within plus or minus 16384.
  return static_cast<std::int16_t>(static_cast<int>(radians * 16384.0));
}

CalErrorCode CCalCalculator::CalcPreciseCalibration(const CalPreciseInput& input, CalibrationData& cal,
                                                    CalCalcResult& result) {
  result = CalCalcResult{};
  const int nx = input.nx;
  const int ny = input.ny;
  // The limits match the table sizes, up to 10 by 10 precise and 5 by 5 basic nodes; W divides in
  // the angle formulas, so zero is refused.
  if (nx < 1 || nx > 9 || ny < 1 || ny > 9 || input.bnx < 1 || input.bnx > 4 || input.bny < 1 ||
      input.bny > 4 || input.W == 0) {
    GetErrorText(kCalErrInput, result.message);
    return kCalErrInput;
  }
  C2DBuffer M(ny + 1, nx + 1);
  for (int i = 0; i <= ny; ++i) {
    for (int j = 0; j <= nx; ++j) At(M, i, j) = {input.measured[i][j].x, input.measured[i][j].y};
  }
  const CalErrorCode code =
      mode == 3 ? CalcPreciseTablesEdge(input, M, result) : CalcPreciseTables(input, M, result);
  if (code != kCalSuccess) {
    // Only a calculation that succeeded has an angle fit for the lens.
    result.dL = 0.0;
    result.dR = 0.0;
    GetErrorText(code, result.message);
    return code;
  }
  // Only a successful calculation writes the angle deltas, the precise table and the basic part
  // into cal.
  cal.angle.bAngleEnb = static_cast<std::uint16_t>(input.angleEnable);
  cal.angle.dDeltaL = StoreDelta(dDeltaL);
  cal.angle.dDeltaR = StoreDelta(dDeltaR);
  cal.angle.dDeltaD = StoreDelta(dDeltaD);
  cal.precise.nx1 = input.nx;
  cal.precise.ny1 = input.ny;
  for (int i = 0; i <= ny; ++i) {
    for (int j = 0; j <= nx; ++j) StoreNodeS16(devTbl[i][j], cal.precise.devTbl[i][j]);
  }
  WriteBasicPart(cal.basic);
  return kCalSuccess;
}

CalErrorCode CCalCalculator::CalcBasicCalibration(const CalBasicInput& input, CalibrationData& cal,
                                                  CalCalcResult& result) {
  result = CalCalcResult{};
  const int bnx = input.bnx;
  const int bny = input.bny;
  const CalPreciseParam& precise = cal.precise;
  if (bnx < 1 || bnx > 4 || bny < 1 || bny > 4 || input.W == 0 || precise.nx1 < 1 || precise.nx1 > 9 ||
      precise.ny1 < 1 || precise.ny1 > 9) {
    GetErrorText(kCalErrInput, result.message);
    return kCalErrInput;
  }
  // The stored angle deltas and precise table are rebuilt in the members, the nodes widened from
  // 16 bits; only cal.basic is rewritten below.
  LoadAngleParams(cal.angle, input.W);
  C2DBuffer table(precise.ny1 + 1, precise.nx1 + 1);
  WidenTable(precise.nx1, precise.ny1, &precise.devTbl[0][0], 10, table);
  nx1 = precise.nx1;
  ny1 = precise.ny1;
  for (int i = 0; i <= ny1; ++i) {
    for (int j = 0; j <= nx1; ++j) devTbl[i][j] = At(table, i, j);
  }
  // A precise table whose corners coincide on an axis cannot place any point.
  if (devTbl[ny1][nx1].x == devTbl[0][0].x || devTbl[ny1][nx1].y == devTbl[0][0].y) {
    GetErrorText(kCalErrInput, result.message);
    return kCalErrInput;
  }
  C2DBuffer M(bny + 1, bnx + 1);
  WidenTable(bnx, bny, &input.measured[0][0], 5, M);
  C2DBuffer I;
  MakeScreenGrid(bnx, bny, input.margins, I);
  const CalErrorCode code = CalcBasicTable(bnx, bny, I, M, result);
  if (code != kCalSuccess) {
    GetErrorText(code, result.message);
    return code;
  }
  WriteBasicPart(cal.basic);
  return kCalSuccess;
}
