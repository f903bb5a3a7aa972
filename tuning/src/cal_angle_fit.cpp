// The camera-angle part of the calibration: the least-squares fits of the angle errors and the
// two ways of correcting a point by them.
#include <array>
#include <cmath>
#include <vector>

#include "cal_floor.h"
#include "tuning/cal_calculator.h"

namespace {

// Determinants below this in magnitude count as singular, so SolveAngle returns -1 rather than
// dividing by them.
constexpr double kSingular = 1e-6;

// Bits of a fit result: which delta went beyond one radian.
int LargeBits(const double* d, int columns) {
  int bits = 0;
  for (int k = 0; k < columns; ++k) {
    // Example: deltas {0.2, -1.5} set only bit 1, giving 2; 0 means every fitted delta stayed
    // within one radian.
    if (std::fabs(d[k]) > 1.0) bits |= 1 << k;
  }
  return bits;
}

}  // namespace

void CCalCalculator::LoadAngleParams(const CalAngleParam& angle, UINT W) {
  bAngleEnb = angle.bAngleEnb;
  // Stored deltas hold 16384 per radian, the reverse of StoreDelta: a stored 8192 loads as 0.5.
  dDeltaL = angle.dDeltaL / 16384.0;
  dDeltaR = angle.dDeltaR / 16384.0;
  dDeltaD = angle.dDeltaD / 16384.0;
  baseL = W;
}

// The derivatives of CorrectAngleLinear by the three deltas, with the equation's right-hand side.
void CCalCalculator::AngleRows(const POINT& p, double x[4], double y[4]) const {
  const double W = baseL;
  const double X = p.x - centre;
  const double Y = p.y;
  const double u = (W + 1.0) / 2.0 + X;
  const double v = W - u;
  const double qL = u * u + Y * Y;
  const double qR = v * v + Y * Y;
  // Columns 0 to 2 are the partial derivatives of CorrectAngleLinear's x and y by dDeltaL, dDeltaR
  // and dDeltaD; column 3 is the negated centred coordinate, the right-hand side once rows are
  // differenced.
  x[0] = qL * v / (Y * W);
  x[1] = -qR * u / (Y * W);
  x[2] = Y;
  x[3] = -X;
  y[0] = -qL / W;
  y[1] = -qR / W;
  y[2] = -X;
  y[3] = -Y;
}

// Builds the difference rows (the edges vertical and horizontal, the extra points on the top
// edge at their even share) and solves their normal equations for 2 or 3 columns. -1 when the
// system is singular or not finite (a point at y = 0 has no angle rows).
int CCalCalculator::SolveAngle(const POINT p[4], int n, const POINT* e, int columns,
                               double solution[3]) const {
  std::vector<std::array<double, 4>> rows(static_cast<std::size_t>(8 + 2 * n));
  // Each point gives an x row and a y row; with CalcTables' corner order tl, br, bl, tr, rows 0 to
  // 3 (tl and br) serve only as references.
  for (int k = 0; k < 4; ++k) AngleRows(p[k], rows[2 * k].data(), rows[2 * k + 1].data());
  for (int k = 0; k < n; ++k) AngleRows(e[k], rows[8 + 2 * k].data(), rows[9 + 2 * k].data());
  const auto subtract = [&rows](std::size_t target, const std::array<double, 4>& reference) {
    for (int c = 0; c < 4; ++c) rows[target][c] -= reference[c];
  };
  const auto r0 = rows[0], r1 = rows[1], r2 = rows[2], r3 = rows[3];
  // Each fitted row becomes the difference of two points that should share a coordinate after
  // correction (bl and tl in x, bl and br in y, tr and br in x, tr and tl in y), so solving makes
  // those corrected differences vanish.
  subtract(4, r0);
  subtract(5, r3);
  subtract(6, r2);
  subtract(7, r1);
  for (int k = 0; k < n; ++k) {
    std::array<double, 4> share{};
    // Example with n = 3: extra point k = 0 is compared with the x a quarter of the way from tl to
    // br, and every extra point with tl's y.
    for (int c = 0; c < 4; ++c) share[c] = r0[c] + (r2[c] - r0[c]) * (k + 1) / (n + 1);
    subtract(static_cast<std::size_t>(8 + 2 * k), share);
    subtract(static_cast<std::size_t>(9 + 2 * k), r1);
  }
  double N[3][3] = {};
  double g[3] = {};
  for (std::size_t r = 4; r < rows.size(); ++r) {
    for (int a = 0; a < columns; ++a) {
      for (int b = 0; b < columns; ++b) N[a][b] += rows[r][a] * rows[r][b];
      g[a] += rows[r][a] * rows[r][3];
    }
  }
  double s[3] = {};
  if (columns == 2) {
    const double det = N[0][0] * N[1][1] - N[0][1] * N[1][0];
    if (!std::isfinite(det) || std::fabs(det) < kSingular) return -1;
    s[0] = (N[1][1] * g[0] - N[0][1] * g[1]) / det;
    s[1] = (N[0][0] * g[1] - N[1][0] * g[0]) / det;
  } else {
    const auto sarrus = [](const double m[3][3]) {
      return m[0][0] * m[1][1] * m[2][2] + m[0][1] * m[1][2] * m[2][0] + m[0][2] * m[1][0] * m[2][1] -
             m[0][2] * m[1][1] * m[2][0] - m[0][0] * m[1][2] * m[2][1] - m[0][1] * m[1][0] * m[2][2];
    };
    const double det = sarrus(N);
    if (!std::isfinite(det) || std::fabs(det) < kSingular) return -1;
    // Cramer's rule: each unknown is the determinant with its column replaced by g, divided by
    // det.
    for (int k = 0; k < 3; ++k) {
      double m[3][3];
      for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) m[a][b] = b == k ? g[a] : N[a][b];
      }
      s[k] = sarrus(m) / det;
    }
  }
  for (int k = 0; k < columns; ++k) {
    if (!std::isfinite(s[k])) return -1;
    solution[k] = s[k];
  }
  // The solution is written out even when a delta exceeds one radian; callers decide by the
  // returned bits.
  return LargeBits(solution, columns);
}

int CCalCalculator::FitAngle2(const POINT p[4], int n, const POINT* e, double& dL, double& dR) const {
  dL = 0.0;
  dR = 0.0;
  double s[3] = {};
  const int result = SolveAngle(p, n, e, 2, s);
  if (result < 0) return result;
  dL = s[0];
  dR = s[1];
  return result;
}

int CCalCalculator::FitAngle3(const POINT p[4], int n, const POINT* e) {
  double s[3] = {};
  const int result = SolveAngle(p, n, e, 3, s);
  if (result < 0) return result;
  dDeltaL = s[0];
  dDeltaR = s[1];
  dDeltaD = s[2];
  return result;
}

int CCalCalculator::FitAngleTwoStage(bool extras, const POINT p[4], int n, const POINT* e, double& dL,
                                     double& dR) {
  // The first stage fits only the left and right deltas, using the extras only when extras is
  // true; a singular or too large result ends here, a large one keeping its dL and dR.
  const int first = FitAngle2(p, extras ? n : 0, e, dL, dR);
  if (first != 0) return first;
  POINT corners[4] = {p[0], p[1], p[2], p[3]};
  std::vector<POINT> extra(e, e + n);
  // The second stage corrects copies of the points exactly by the first-stage angles and fits all
  // three deltas on them; the caller's points stay unchanged.
  for (POINT& c : corners) CorrectAngleExact(baseL, dL, dR, c);
  for (POINT& c : extra) CorrectAngleExact(baseL, dL, dR, c);
  if (FitAngle3(corners, n, extra.data()) == 0) return 0;
  // If that fit is not clean, the first-stage angles are dropped and the three deltas are fitted
  // on the uncorrected points, whose result is returned.
  dL = 0.0;
  dR = 0.0;
  return FitAngle3(p, n, e);
}

void CCalCalculator::CorrectAngleExact(double W, double dL, double dR, POINT& p) const {
  if (dL == 0.0 && dR == 0.0) return;
  if (p.y == 0) return;
  const double Y = p.y;
  const double u = (W + 1.0) / 2.0 + (p.x - centre);
  const double v = W - u;
  // Each camera's ray angle from the vertical is shifted by its delta; the two shifted tangents
  // meet at depth W / (o + r).
  const double o = std::tan(std::atan2(u, Y) + dL);
  const double r = std::tan(std::atan2(v, Y) + dR);
  const double t = o + r;
  // A sum below 1e-6, or NaN, means the shifted rays do not meet ahead, so the point keeps its
  // coordinates.
  if (!(t >= 1e-6)) return;
  p.x = FloorToLong(W * 0.5 * (o - r) / t + 0.5);
  p.y = FloorToLong(W / t + 0.5);
}

void CCalCalculator::CorrectAngleLinear(POINT& p) const {
  if (p.y == 0) return;
  const double W = baseL;
  const double X = p.x;
  const double Y = p.y;
  const double u = (W + 1.0) / 2.0 + (X - centre);
  const double v = W - u;
  const double qL = u * u + Y * Y;
  const double qR = v * v + Y * Y;
  // First-order form of the exact correction using the member deltas, rounded to nearest by adding
  // 0.5 before the floor.
  p.x = FloorToLong(X + dDeltaL * qL * v / (Y * W) - dDeltaR * u * qR / (Y * W) + dDeltaD * Y + 0.5);
  p.y = FloorToLong(Y - dDeltaL * qL / W - dDeltaR * qR / W - dDeltaD * (X - centre) + 0.5);
}
