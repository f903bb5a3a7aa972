/*
 * Maps a raw sensor coordinate to screen coordinates in up to three stages: an optional angle
 * correction, a bilinear lookup in the precise grid devTbl that corrects device coordinates, and a
 * bilinear lookup in the basic grid that maps the device area onto hiTbl values clamped to
 * 0..65535. Locate finds the cell and fraction on each axis and Bilinear blends that cell's four
 * nodes; points beyond the border cells are extrapolated, not clamped. CalInitDefaultData builds
 * default tables: precise nodes spread evenly over the device area and basic nodes spread evenly
 * between the margins.
 */
#include "engine/calibration_transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/fixed_math.h"

namespace {

// One axis of a grid lookup: the cell index and the fraction within it (outside 0..1 when
// the point lies beyond the border cells).
struct Cell {
  int index;
  float fraction;
};

// Example: offset 150, 4 cells, span 400 gives f = 1.5, so cell 1 at fraction 0.5; offset -50
// gives f = -0.5, which clamps to cell 0 at fraction -0.5, i.e. extrapolation.
Cell Locate(std::int32_t offset, int cells, float span) {
  float f = static_cast<float>(offset) * (static_cast<float>(cells) / span);
  // Clamped before the conversion: a point far beyond the table has no integer cell of its own.
  const int i = static_cast<int>(std::clamp(std::floor(f), 0.0f, static_cast<float>(cells - 1)));
  f -= static_cast<float>(i);
  return {i, f};
}

// The four corner values of a cell along one axis.
struct Corners {
  float p00;
  float p10;
  float p01;
  float p11;
};

// Interpolates along x on both rows, then along y between the rows, and rounds half up; e.g.
// corners 0, 100, 0, 100 at fx 0.25 give 25 for any fy.
std::int32_t Bilinear(const Corners& c, float fx, float fy) {
  const float a = c.p00 + (c.p10 - c.p00) * fx;
  const float b = c.p01 + (c.p11 - c.p01) * fx;
  // Far beyond the table the value leaves 32 bits: it converts as the instruction does.
  return TruncToInt32(std::floor(a + (b - a) * fy + 0.5f));
}

// A border node of the basic table may hold a value wrapped past 0 or 65535; it is read
// relative to the table's corner.
float Unwrapped(int v, int reference) {
  // Example: reference 65500 and stored 20 read as 65556; reference 10 and stored 65530 read as
  // -6.
  return static_cast<float>(reference + static_cast<std::int16_t>(static_cast<std::uint16_t>(v - reference)));
}

}  // namespace

// The deltas are fractions scaled by 16384. u is the horizontal distance from x = -(W+1)/2 and v
// the distance to the other end of W; qL and qR are the squared distances of the point from those
// two ends at height y. A point with y 0 is left unchanged, which also keeps the divisions by yf
// away from zero.
void CalAdjustAngle(std::int16_t deltaL, std::int16_t deltaR, std::int16_t deltaD,
                    std::uint16_t cameraDistance, std::int32_t* x, std::int32_t* y) {
  if (*y == 0) return;
  const float w = static_cast<float>(cameraDistance);
  const float xf = static_cast<float>(*x);
  const float yf = static_cast<float>(*y);
  const float u = static_cast<float>((cameraDistance + 1) / 2) + xf;
  const float v = w - u;
  const float qL = u * u + yf * yf;
  const float qR = v * v + yf * yf;
  const float dL = static_cast<float>(deltaL) * (1.0f / 16384.0f);
  const float dR = static_cast<float>(deltaR) * (1.0f / 16384.0f);
  const float dD = static_cast<float>(deltaD) * (1.0f / 16384.0f);
  const float nx = xf + dL * v * qL / (w * yf) - dR * u * qR / (w * yf) + dD * yf;
  const float ny = yf - dL * qL / w - dR * qR / w - dD * xf;
  // Corrections no calibration makes (or no camera distance) can leave 32 bits: such a point
  // converts as the instruction does.
  *x = nx > 0.0f ? TruncToInt32(nx + 0.5f) : TruncToInt32(nx - 0.5f);
  *y = TruncToInt32(ny + 0.5f);
}

// Returns 0 with out zeroed when a grid size is outside 1..9 (precise) or 1..4 (basic) or a span
// is zero. Otherwise it returns 1, or 2 when the basic result had to be clamped. With preciseOnly
// set, only the precise stage runs.
int CalTransformPoint(const CalibrationData& cal, std::uint16_t cameraDistance, std::int16_t x,
                      std::uint16_t y, std::uint16_t* out, bool preciseOnly) {
  out[0] = 0;
  out[1] = 0;
  const CalPreciseParam& pr = cal.precise;
  const CalBasicParam& ba = cal.basic;
  if (pr.nx1 < 1 || pr.nx1 > 9 || pr.ny1 < 1 || pr.ny1 > 9 || ba.nx2 < 1 || ba.nx2 > 4 || ba.ny2 < 1 ||
      ba.ny2 > 4) {
    return 0;
  }
  const CalDevPoint& d00 = pr.devTbl[0][0];
  const CalDevPoint& dnn = pr.devTbl[pr.ny1][pr.nx1];
  // The spans are 16-bit differences, so tables whose corner coordinates wrap past 65535 still
  // give a positive span.
  const std::uint16_t spanX = static_cast<std::uint16_t>(dnn.x - d00.x);
  const std::uint16_t spanY = static_cast<std::uint16_t>(dnn.y - d00.y);
  const int basicSpanX = ba.devMax.x - ba.devMin.x;
  const std::uint16_t basicSpanY = static_cast<std::uint16_t>(ba.devMax.y - ba.devMin.y);
  // A table whose corners coincide on an axis maps nothing: no point rather than a division
  // by zero.
  if (spanX == 0 || spanY == 0 || (!preciseOnly && (basicSpanX == 0 || basicSpanY == 0))) return 0;

  std::int32_t px = x;
  std::int32_t py = y;
  // The angle correction, when enabled, runs before both grid lookups.
  if (cal.angle.bAngleEnb != 0) {
    CalAdjustAngle(cal.angle.dDeltaL, cal.angle.dDeltaR, cal.angle.dDeltaD, cameraDistance, &px, &py);
  }

  {
    // Offsets are taken from the first node in wrapping arithmetic; the interpolated result
    // replaces px and py for the basic stage.
    const Cell cx = Locate(WrapSub(px, d00.x), pr.nx1, spanX);
    const Cell cy = Locate(WrapSub(py, d00.y), pr.ny1, spanY);
    const CalDevPoint& p00 = pr.devTbl[cy.index][cx.index];
    const CalDevPoint& p10 = pr.devTbl[cy.index][cx.index + 1];
    const CalDevPoint& p01 = pr.devTbl[cy.index + 1][cx.index];
    const CalDevPoint& p11 = pr.devTbl[cy.index + 1][cx.index + 1];
    px = Bilinear({float(p00.x), float(p10.x), float(p01.x), float(p11.x)}, cx.fraction, cy.fraction);
    py = Bilinear({float(p00.y), float(p10.y), float(p01.y), float(p11.y)}, cx.fraction, cy.fraction);
  }
  if (preciseOnly) {
    // This stage's output is cast to 16 bits without clamping and always reports code 1.
    out[0] = static_cast<std::uint16_t>(px);
    out[1] = static_cast<std::uint16_t>(py);
    return 1;
  }

  const int nx = ba.nx2;
  const int ny = ba.ny2;
  const Cell cx = Locate(WrapSub(px, ba.devMin.x), nx, static_cast<float>(basicSpanX));
  const Cell cy = Locate(WrapSub(py, ba.devMin.y), ny, basicSpanY);
  const int i = cx.index;
  const int j = cy.index;
  // The table's first and last nodes are the references for unwrapping the border nodes below.
  const CalHiPoint& first = ba.hiTbl[0][0];
  const CalHiPoint& last = ba.hiTbl[ny][nx];
  Corners xs{float(ba.hiTbl[j][i].x), float(ba.hiTbl[j][i + 1].x), float(ba.hiTbl[j + 1][i].x),
             float(ba.hiTbl[j + 1][i + 1].x)};
  Corners ys{float(ba.hiTbl[j][i].y), float(ba.hiTbl[j][i + 1].y), float(ba.hiTbl[j + 1][i].y),
             float(ba.hiTbl[j + 1][i + 1].y)};
  // Only the outer columns are unwrapped on x and only the outer rows on y, where values stored
  // past 0 or 65535 can appear.
  if (i == 0) {
    xs.p00 = Unwrapped(ba.hiTbl[j][i].x, first.x);
    xs.p01 = Unwrapped(ba.hiTbl[j + 1][i].x, first.x);
  }
  if (i + 1 == nx) {
    xs.p10 = Unwrapped(ba.hiTbl[j][i + 1].x, last.x);
    xs.p11 = Unwrapped(ba.hiTbl[j + 1][i + 1].x, last.x);
  }
  if (j == 0) {
    ys.p00 = Unwrapped(ba.hiTbl[j][i].y, first.y);
    ys.p10 = Unwrapped(ba.hiTbl[j][i + 1].y, first.y);
  }
  if (j + 1 == ny) {
    ys.p01 = Unwrapped(ba.hiTbl[j + 1][i].y, last.y);
    ys.p11 = Unwrapped(ba.hiTbl[j + 1][i + 1].y, last.y);
  }
  const std::int32_t ox = Bilinear(xs, cx.fraction, cy.fraction);
  const std::int32_t oy = Bilinear(ys, cx.fraction, cy.fraction);
  const std::int32_t cxv = std::clamp(ox, 0, 65535);
  const std::int32_t cyv = std::clamp(oy, 0, 65535);
  out[0] = static_cast<std::uint16_t>(cxv);
  out[1] = static_cast<std::uint16_t>(cyv);
  // Example: ox 70000 is stored as 65535 and the call returns 2; in-range results return 1.
  return (cxv != ox || cyv != oy) ? 2 : 1;
}

void CalClearData(CalibrationData& cal) {
  // All grid sizes become 0, so CalTransformPoint returns 0 until the tables are rebuilt.
  std::memset(&cal, 0, sizeof(cal));
}

// Needs nx1 and ny1 nonzero, since each node's position divides by them. Node i on x lies at i/nx1
// of the device span; e.g. devMin.x 0, devMax.x 1000, nx1 4 give 0, 250, 500, 750, 1000.
void CalMakePreciseGrid(CalibrationData& cal) {
  CalPreciseParam& pr = cal.precise;
  const CalBasicParam& ba = cal.basic;
  for (int j = 0; j <= pr.ny1; ++j) {
    for (int i = 0; i <= pr.nx1; ++i) {
      pr.devTbl[j][i].x = static_cast<std::int16_t>(i * (ba.devMax.x - ba.devMin.x) / pr.nx1 + ba.devMin.x);
      pr.devTbl[j][i].y = static_cast<std::uint16_t>(ba.devMin.y + j * (ba.devMax.y - ba.devMin.y) / pr.ny1);
    }
  }
}

// Spreads the nodes evenly over 0..65535 less the margins; e.g. zero margins and nx2 2 give 0,
// 32767, 65535.
void CalMakeBasicGrid(const CalMargins& m, CalibrationData& cal) {
  CalBasicParam& ba = cal.basic;
  for (int j = 0; j <= ba.ny2; ++j) {
    for (int i = 0; i <= ba.nx2; ++i) {
      ba.hiTbl[j][i].x = static_cast<std::uint16_t>((65535 - m.x0 - m.x1) * i / ba.nx2 + m.x0);
      ba.hiTbl[j][i].y = static_cast<std::uint16_t>((65535 - m.y0 - m.y1) * j / ba.ny2 + m.y0);
    }
  }
}

void CalInitDefaultData(int preciseCells, int basicCells, CalDevPoint areaMin, CalDevPoint areaMax,
                        const CalMargins& margins, CalibrationData& cal) {
  // Order matters: clearing comes first, and the grid sizes and device area must be set before the
  // grids that read them are built.
  CalClearData(cal);
  cal.basic.devMin = areaMin;
  cal.basic.devMax = areaMax;
  std::uint8_t pn = static_cast<std::uint8_t>(preciseCells);
  // A cell count of 0 or one above the table limit falls back to a single cell.
  if (pn == 0 || pn > 9) pn = 1;
  std::uint8_t bn = static_cast<std::uint8_t>(basicCells);
  if (bn == 0 || bn > 4) bn = 1;
  cal.precise.nx1 = cal.precise.ny1 = pn;
  cal.basic.nx2 = cal.basic.ny2 = bn;
  CalMakePreciseGrid(cal);
  CalMakeBasicGrid(margins, cal);
}
