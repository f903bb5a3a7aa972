#pragma once

// The occlusion cases of the two-camera solver: one camera sees two tracked shadows while the
// other sees one, which may hide a second touch behind the first. The single shadow is then
// split into hidden points on its in-side and out-side, and the touches are chosen among plain
// and hidden points against the previous touches or the tracker's history.
#include <cstdint>

#include "engine/dual_tracker.h"

// Which single-shadow camera the occlusion is on.
enum OcclusionKind : std::int16_t {
  kOcclusionNone = 0,
  kOcclusionLeft = 1,   // L sees one shadow for two touches
  kOcclusionRight = 2,  // R does
};

// The hidden-point flags: bit 0 a point on the in-side of the single shadow, bit 1 on its out-side.
constexpr std::int16_t kHiddenIn = 1;
constexpr std::int16_t kHiddenOut = 2;

// A hidden point and the single shadow's edge pair with one edge replaced (the out-edge for an
// in-side point, the in-edge for an out-side point).
struct HiddenPoint {
  DualTouchPoint point;
  DualShadow pair;
};

struct HiddenResult {
  double x;
  double y;
  double r;
  std::int32_t t;  // replacement edge, complement form
};

// 0, or 1 when the plain point fails.
int TriangulateWithOcclusion(const DualShadow& left, const DualShadow& right, DualTouchPoint* point,
                             std::int16_t kind, std::int16_t* flags, HiddenPoint* inSide,
                             HiddenPoint* outSide);
// kind 1..4; a, b, c, d: L in, L out, R in, R out (complement form); x, y, k: the edge
// triangulation; gL, gR: the plain triangulation's signed half-angle sines.
HiddenResult HiddenTouchPoint(int kind, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                              double x, double y, double k, double gL, double gR, double w);
// The distance from p to the segment a-b; the nearest point (widths interpolated) and its fraction.
std::int32_t ProjectOntoSegment(const DualTouchPoint& a, const DualTouchPoint& b, const DualTouchPoint& p,
                                DualTouchPoint* nearest, double* fraction);
// 0 stays at H, 1 moved toward P, -1 the width reaches P's (the hypothesis is dropped).
int InterpolateByWidthR(std::int16_t width, const DualTouchPoint& hidden, const DualTouchPoint& plain,
                        DualTouchPoint* out, double* fraction);
int InterpolateByWidthL(std::int16_t width, const DualTouchPoint& hidden, const DualTouchPoint& plain,
                        DualTouchPoint* out, double* fraction);

int DualResolve2x1Prev1();
int DualResolve2x1Prev3(bool history);
int DualResolve1x2Prev1();
int DualResolve1x2Prev3(bool history);
