/*
 * Triangulates a touch from a left and a right camera shadow and, when one shadow is wider than
 * the other camera's, estimates touches hidden behind it. TriangulateWithOcclusion complements
 * every edge angle, triangulates the shadow centres and measures widths. It then crosses the two
 * in edges and the two out edges, and HiddenTouchPoint moves each crossing to a hidden touch and
 * finds that touch's tangent from its own camera. ProjectOntoSegment and the width interpolators
 * let callers move points between a hidden hypothesis and the plain point.
 */
#include <cmath>

#include "dual_internal.h"
#include "engine/fixed_math.h"
#include "engine/occlusion.h"

using dual::G;

namespace {

// Any lens may drive an angle anywhere: the complement wraps as on the sensor.
std::int32_t Complement(std::int32_t angle) {
  return WrapSub(kQ22HalfPi, angle);
}

double Asin(double v) {
  // Rounding can push the ratio slightly past 1, and the clamp keeps asin from returning NaN.
  return std::asin(v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v));
}

// The size of a hidden touch: its diameter, kept within the widths a touch record can hold.
std::int16_t HiddenWidth(double r) {
  const double v = 2 * r;
  // The negated test also maps NaN to the smallest width.
  if (!(v >= 1.0)) return 1;
  if (v > 32767.0) return 32767;
  return static_cast<std::int16_t>(v);
}

// A hidden point that lies on the screen becomes a touch point of equal widths.
bool PlaceHidden(const HiddenResult& h, DualTouchPoint* out) {
  if (!std::isfinite(h.x) || !std::isfinite(h.y)) return false;
  // A nonzero return means the point cannot be placed on the screen, so the hypothesis is dropped.
  if (ToTouchCoord(h.x, h.y, out, *G().params) != 0) return false;
  out->wL = out->wR = HiddenWidth(h.r);
  return true;
}

}  // namespace

HiddenResult HiddenTouchPoint(int kind, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                              double x, double y, double k, double gL, double gR, double w) {
  HiddenResult h{};
  // Kinds 1 and 2 use the in edges a and c, and other kinds use the out edges b and d. bb is the
  // half sum of the pair and e the half difference.
  const bool inEdge = kind == 1 || kind == 2;
  const std::int32_t bb = inEdge ? WrapHalfSum(a, c) : WrapHalfSum(b, d);
  const std::int32_t e = inEdge ? WrapHalfDifference(a, c) : WrapHalfDifference(b, d);
  double dd = 0;
  // dd is the distance along direction e from the crossing (x, y) to the hidden centre. Kinds 1
  // and 3 scale it with gR and the others with gL.
  switch (kind) {
    case 1:
      dd = gR * w * FixCos(a) * k / FixSin(WrapSub(bb, WrapHalfDifference(c, d)));
      break;
    case 2:
      dd = gL * w * FixCos(c) * k / FixSin(WrapSub(bb, WrapHalfDifference(a, b)));
      break;
    case 3:
      dd = gR * w * FixCos(b) * k / FixSin(WrapAdd(WrapHalfDifference(c, d), bb));
      break;
    default:
      dd = gL * w * FixCos(d) * k / FixSin(WrapAdd(WrapHalfDifference(a, b), bb));
      break;
  }
  const double sign = inEdge ? 1.0 : -1.0;
  h.x = x + sign * dd * FixSin(e);
  h.y = y + sign * dd * FixCos(e);
  // h.r feeds both HiddenWidth, which doubles it, and the tangent angle below.
  h.r = dd * FixSin(bb);
  // The replacement edge: the tangent from the hidden touch's own camera.
  const bool fromLeft = kind == 1 || kind == 3;
  // The cameras sit at x = -w/2 and x = +w/2 on y = 0. Kinds 1 and 3 measure from the left camera,
  // the others from the right.
  const double distance = fromLeft ? std::hypot(w / 2 + h.x, h.y) : std::hypot(h.x - w / 2, h.y);
  // half is the angular radius of the hidden disc: a ratio of 0.5 gives π/6. The clamp in Asin
  // caps it at π/2 when the disc would reach the camera.
  const std::int32_t half = ToQ22(static_cast<float>(Asin(h.r / distance)));
  const std::int32_t edge = kind == 1 ? a : (kind == 2 ? c : (kind == 3 ? b : d));
  // Shifting the edge by two angular radii gives the disc's opposite tangent. In-edge kinds
  // subtract and out-edge kinds add.
  h.t = inEdge ? WrapSub(WrapSub(edge, half), half) : WrapAdd(WrapAdd(edge, half), half);
  return h;
}

int TriangulateWithOcclusion(const DualShadow& left, const DualShadow& right, DualTouchPoint* point,
                             std::int16_t kind, std::int16_t* flags, HiddenPoint* inSide,
                             HiddenPoint* outSide) {
  // All later angles, including h.t compared below, are in this complemented space.
  const std::int32_t p1 = Complement(left.angin);
  const std::int32_t p2 = Complement(left.angout);
  const std::int32_t q1 = Complement(right.angin);
  const std::int32_t q2 = Complement(right.angout);
  *flags = 0;
  double x = 0;
  double y = 0;
  DualTerms terms{};
  // The centre lines are the half sums of each camera's two edges. A failure in either
  // triangulation or placement returns 1.
  if (TriangulateDual(WrapHalfSum(p1, p2), WrapHalfSum(q1, q2), &x, &y, &terms) != 0) return 1;
  if (ToTouchCoord(x, y, point, *G().params) != 0) return 1;
  const std::int32_t edgesL[2] = {p1, p2};
  const std::int32_t edgesR[2] = {q1, q2};
  double sines[2] = {};
  CalcTouchWidths(edgesL, edgesR, point, &terms, 0, sines);
  // Occlusion applies only when the named side's width exceeds the other; otherwise the plain
  // point stands and flags stay 0.
  if (kind == kOcclusionNone) return 0;
  if (kind == kOcclusionLeft && point->wR >= point->wL) return 0;
  if (kind == kOcclusionRight && point->wL >= point->wR) return 0;

  const double w = G().cameraDistance;
  const bool onLeft = kind == kOcclusionLeft;
  const DualShadow& single = onLeft ? left : right;
  const std::int32_t ownIn = onLeft ? p1 : q1;
  const std::int32_t ownOut = onLeft ? p2 : q2;
  double ex = 0;
  double ey = 0;
  DualTerms edgeTerms{};
  // The in-edge crossing is passed the given kind, and the out-edge crossing below is passed kind
  // + 2.
  if (TriangulateDual(p1, q1, &ex, &ey, &edgeTerms) == 0) {
    const HiddenResult h =
        HiddenTouchPoint(kind, p1, p2, q1, q2, ex, ey, edgeTerms.inv, sines[0], sines[1], w);
    inSide->pair = single;
    // When the hidden disc's tangent lies beyond the shadow's own out edge, it becomes the in-side
    // touch's out edge, converted back out of complement space.
    if (ownOut < h.t) inSide->pair.angout = Complement(h.t);
    // The pair is written even when placement fails; only the flag bit marks the point usable.
    if (PlaceHidden(h, &inSide->point)) *flags |= kHiddenIn;
  }
  if (TriangulateDual(p2, q2, &ex, &ey, &edgeTerms) == 0) {
    const HiddenResult h =
        HiddenTouchPoint(kind + 2, p1, p2, q1, q2, ex, ey, edgeTerms.inv, sines[0], sines[1], w);
    outSide->pair = single;
    // This mirrors the in side: the tangent replaces the in edge when it lies below it.
    if (h.t < ownIn) outSide->pair.angin = Complement(h.t);
    if (PlaceHidden(h, &outSide->point)) *flags |= kHiddenOut;
  }
  // A failed edge crossing only leaves its flag bit clear; the call still succeeds.
  return 0;
}

std::int32_t ProjectOntoSegment(const DualTouchPoint& a, const DualTouchPoint& b, const DualTouchPoint& p,
                                DualTouchPoint* nearest, double* fraction) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  const double length2 = dx * dx + dy * dy;
  const double px = static_cast<double>(p.x) - a.x;
  const double py = static_cast<double>(p.y) - a.y;
  // A zero-length segment collapses to a, and the distance is measured to a.
  if (length2 == 0.0) {
    *nearest = a;
    *fraction = 0;
    return static_cast<std::int32_t>(std::sqrt(static_cast<float>(px * px + py * py)));
  }
  // t is p's projection as a fraction of the segment: a = (0,0), b = (10,0) and p = (4,3) give t =
  // 0.4.
  const double t = (px * dx + py * dy) / length2;
  // Beyond either end the nearest point is that end, and so is the distance: the distance to
  // the line through the segment would let a far target pass for a near one.
  if (t <= 0 || t >= 1) {
    *nearest = t <= 0 ? a : b;
    *fraction = t <= 0 ? 0 : 1;
    const double ex = static_cast<double>(p.x) - nearest->x;
    const double ey = static_cast<double>(p.y) - nearest->y;
    return static_cast<std::int32_t>(std::sqrt(static_cast<float>(ex * ex + ey * ey)));
  }
  // Position and widths are interpolated by t and truncated toward zero, so the example gives
  // (4,0).
  nearest->x = static_cast<std::int32_t>(a.x + t * dx);
  nearest->y = static_cast<std::int32_t>(a.y + t * dy);
  nearest->wL = static_cast<std::int16_t>(a.wL + t * (b.wL - a.wL));
  nearest->wR = static_cast<std::int16_t>(a.wR + t * (b.wR - a.wR));
  *fraction = t;
  const float cross = static_cast<float>(dx * py - dy * px);
  // The perpendicular distance is |cross| over the length: |10·3 − 0·4| / 10 = 3.
  return static_cast<std::int32_t>(std::fabs(cross) / std::sqrt(static_cast<float>(length2)));
}

namespace {

int InterpolateByWidth(bool onRight, std::int16_t width, const DualTouchPoint& hidden,
                       const DualTouchPoint& plain, DualTouchPoint* out, double* fraction) {
  const int wh = onRight ? hidden.wR : hidden.wL;
  const int wp = onRight ? plain.wR : plain.wL;
  if (width < wh) {
    *out = hidden;
    *fraction = 0;
    return 0;
  }
  // Reaching the plain point's width would need the plain point or beyond, so -1 tells the caller
  // to drop the hypothesis.
  if (width >= wp) return -1;
  // Here wh ≤ width < wp, so t is in [0,1). With wh 10, wp 30 and width 15, t is 0.25.
  const double t = static_cast<double>(width - wh) / (wp - wh);
  out->x = static_cast<std::int32_t>(hidden.x + t * (plain.x - hidden.x));
  out->y = static_cast<std::int32_t>(hidden.y + t * (plain.y - hidden.y));
  const int oh = onRight ? hidden.wL : hidden.wR;
  const int op = onRight ? plain.wL : plain.wR;
  const auto other = static_cast<std::int16_t>(oh + t * (op - oh));
  // The chosen side gets exactly the target width, and the other side is interpolated.
  out->wR = onRight ? width : other;
  out->wL = onRight ? other : width;
  *fraction = t;
  return 1;
}

}  // namespace

int InterpolateByWidthR(std::int16_t width, const DualTouchPoint& hidden, const DualTouchPoint& plain,
                        DualTouchPoint* out, double* fraction) {
  return InterpolateByWidth(true, width, hidden, plain, out, fraction);
}

int InterpolateByWidthL(std::int16_t width, const DualTouchPoint& hidden, const DualTouchPoint& plain,
                        DualTouchPoint* out, double* fraction) {
  return InterpolateByWidth(false, width, hidden, plain, out, fraction);
}
