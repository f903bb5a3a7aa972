/*
 * Turns pairs of shadows, one per camera, into touch points and assigns them to touch slots.
 * TriangulateDual intersects two view angles over a baseline of G().cameraDistance, ToTouchCoord
 * offsets and bounds the point, and CalcTouchWidths derives the touch size each camera sees;
 * TriangulateShadowPair chains these and first rebuilds an edge cut off at a window end.
 * SolveTrackedCase picks a solver by the shadow counts tracked in G().state. The solvers shown
 * score candidate pairings by distance to touches predicted from the previous frame, or by width
 * mismatch when there is none, and write the winners into state.current with WriteTouch followed
 * by StartNewTouch or ContinueTouch.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include "dual_internal.h"
#include "engine/fixed_math.h"
#include "engine/touch_geometry.h"

using dual::G;

namespace {

constexpr std::int32_t kLowAngle = -2196132;    // -pi/6
constexpr std::int32_t kHighAngle = 6588397;    // pi/2
constexpr std::int32_t kCentreLimit = 6588393;  // 1.5707953
// Any score at or above this marks a candidate that cannot be chosen.
constexpr std::int64_t kNoScore = INT_MAX;

// The Euclidean distance, truncated toward zero.
std::int64_t Distance(const DualTouchPoint& a, const DualTouchPoint& b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  return static_cast<std::int64_t>(std::sqrt(dx * dx + dy * dy));
}

// Angles come from the lens model, which any lens values may drive anywhere: sums of angles wrap
// as on the sensor (no change for angles in range).
std::int32_t Complement(std::int32_t angle) {
  return WrapSub(kHighAngle, angle);
}

double ClampUnit(double v) {
  return std::clamp(v, -1.0, 1.0);
}

// Bit 0 wins over bit 1; e.g. flags 3 give 1.
int SignOfPartial(std::int16_t flags) {
  if ((flags & 1) != 0) return 1;
  return (flags & 2) != 0 ? -1 : 0;
}

}  // namespace

// Returns 1 for no point when either angle lies outside [-pi/6, pi/2), when the sum is at most 128
// units (nearly parallel rays) or when y falls outside (0, 65535.5). Otherwise y = W cosA cosB /
// sin(A+B) and x = sin(A-B) (W/2) / sin(A+B); e.g. A = B = pi/4 and W = 1000 give y = 500 and x =
// 0. The terms are returned for the width calculation.
int TriangulateDual(std::int32_t a, std::int32_t b, double* x, double* y, DualTerms* terms) {
  if (a < kLowAngle || a >= kHighAngle || b < kLowAngle || b >= kHighAngle || a + b <= 128) return 1;
  const DualTerms t{1.0 / FixSin(a + b), FixCos(a), FixCos(b)};  // both in range: no overflow
  const double w = G().cameraDistance;
  const double ty = w * t.cosA * t.cosB * t.inv;
  if (ty <= 0.0 || ty >= 65535.5) return 1;
  *y = ty;
  *x = FixSin(a - b) * (w * 0.5) * t.inv;
  if (terms != nullptr) *terms = t;
  return 0;
}

int ToTouchCoord(double x, double y, DualTouchPoint* point, const CalcParams& params) {
  // Example: y 5000.7 with y_ofs 10 gives 5000 - 2560 = 2440. x must first fit the int16 range and
  // then lie within x_min..x_max.
  const std::int64_t yy = static_cast<std::int64_t>(y) - params.y_ofs * 256;
  if (yy < 0 || yy > 65535) return 1;
  if (x < -32768.0 || x > 32767.0) return 1;
  const std::int32_t xi = static_cast<std::int32_t>(x);
  if (xi < params.x_min || xi > params.x_max || yy < params.y_min || yy > params.y_max) return 1;
  point->x = xi;
  point->y = static_cast<std::int32_t>(yy);
  return 0;
}

// The half widths are half the angular spans of each camera's shadow. Without given terms, it
// rebuilds them from the shadow centres clamped into range and keeps their sum at least 4 so the
// sine stays nonzero; e.g. p = q = 1 gives s = 2, both are raised by 1 and s becomes 4. swap
// exchanges which camera's width goes to wL and which to wR.
void CalcTouchWidths(const std::int32_t* edgesL, const std::int32_t* edgesR, DualTouchPoint* point,
                     const DualTerms* terms, std::uint16_t swap, double* halfSines) {
  const std::int32_t halfL = WrapHalfDifference(edgesL[0], edgesL[1]);
  const std::int32_t halfR = WrapHalfDifference(edgesR[0], edgesR[1]);
  DualTerms t{};
  if (terms != nullptr) {
    t = *terms;
  } else {
    std::int32_t p = std::clamp(WrapHalfSum(edgesL[0], edgesL[1]), kLowAngle, kCentreLimit);
    std::int32_t q = std::clamp(WrapHalfSum(edgesR[0], edgesR[1]), kLowAngle, kCentreLimit);
    std::int32_t s = p + q;
    if (s <= 4) {
      p -= (s - 4) / 2;
      q -= (s - 4) / 2;
      s = 4;
    }
    t = {1.0 / FixSin(s), FixCos(p), FixCos(q)};
  }
  const double w = G().cameraDistance;
  const double sinL = FixSin(halfL);
  const double sinR = FixSin(halfR);
  // Each camera's distance to the touch times the chord its shadow spans.
  const double wL = halfL != 0 ? std::fabs(sinL) * (w * t.cosB * t.inv) * 2 : 0.0;
  const double wR = halfR != 0 ? std::fabs(sinR) * (w * t.cosA * t.inv) * 2 : 0.0;
  point->wL = StoreTouchSize(swap != 0 ? wR : wL);
  point->wR = StoreTouchSize(swap != 0 ? wL : wR);
  if (halfSines != nullptr) halfSines[0] = sinL, halfSines[1] = sinR;
}

int TriangulateShadowPair(const DualShadow& left, const DualShadow& right, DualTouchPoint* point) {
  int sL = SignOfPartial(left.partial_flg);
  int sR = SignOfPartial(right.partial_flg);
  const bool cutL = sL != 0;
  const bool cutR = sR != 0;
  // When only one shadow is cut, the other is ordered as if cut the same way, so both cameras'
  // edges line up.
  if (cutL && !cutR) sR = 1;
  if (cutR && !cutL) sL = 1;
  std::int32_t aL = Complement(left.angin);
  std::int32_t bL = Complement(left.angout);
  // After the swap, a holds the edge a cut shadow keeps and b the edge that may be rebuilt.
  if (sL == 1) std::swap(aL, bL);
  std::int32_t aR = Complement(right.angin);
  std::int32_t bR = Complement(right.angout);
  if (sR == 1) std::swap(aR, bR);
  std::int32_t cL = WrapHalfSum(aL, bL);
  std::int32_t cR = WrapHalfSum(aR, bR);

  if (cutL || cutR) {
    // A shadow cut by its window end: rebuild its lost edge from the touch radius the other
    // camera sees.
    const std::int32_t hL = WrapHalfDifference(aL, bL);
    const std::int32_t hR = WrapHalfDifference(aR, bR);
    // m is half the sum of the kept edges. x0, y0 are where those edges meet, and dL, dR are that
    // point's distances to the cameras at -W/2 and +W/2. rL and rR are the touch radius each
    // camera's span implies at that distance.
    const std::int32_t m = WrapHalfSum(aL, aR);
    double x0 = 0;
    double y0 = 0;
    if (TriangulateDual(aL, aR, &x0, &y0, nullptr) != 0) return 1;
    const double w = G().cameraDistance;
    const double dL = std::hypot(w / 2 + x0, y0);
    const double dR = std::hypot(x0 - w / 2, y0);
    const double tanM = FixTan(m);
    const double tanL = FixTan(hL);
    const double tanR = FixTan(hR);
    const double rL = dL * tanL * tanM / (tanM - tanL);
    const double rR = tanM * dR * tanR / (tanM - tanR);
    int correct = cutL ? 1 : 0;  // 1 L, 0 R, -1 none
    // With both shadows cut, the camera that implies the smaller radius is rebuilt from the
    // other's larger one; equal radii rebuild neither.
    if (cutL && cutR) correct = std::fabs(rR) > std::fabs(rL) ? 1 : (std::fabs(rR) < std::fabs(rL) ? 0 : -1);
    if (correct >= 0) {
      const double own = correct == 1 ? rL : rR;
      const double r = std::fabs(correct == 1 ? rR : rL) * (own < 0 ? -1.0 : 1.0);
      const double k = 1.0 / FixSin(m);
      const std::int32_t g = WrapHalfDifference(aL, aR);
      // The touch centre is placed at radius r from the point where the kept edges meet.
      const double px = r * FixSin(g) * k + x0;
      const double py = k * r * FixCos(g) + y0;
      if (correct == 1) {
        // h is the angular half-width of a circle of radius r at the centre's distance; the centre
        // ray lies h inside the kept edge and the lost edge a further h beyond it.
        const std::int32_t h = ToQ22(std::asin(ClampUnit(r / std::hypot(w / 2 + px, py))));
        cL = WrapSub(aL, h);
        bL = WrapSub(cL, h);
      } else {
        const std::int32_t h = ToQ22(std::asin(ClampUnit(r / std::hypot(px - w / 2, py))));
        cR = WrapSub(aR, h);
        bR = WrapSub(cR, h);
      }
    }
  }
  DualTerms terms{};
  double x = 0;
  double y = 0;
  // The final point is triangulated from the centre rays, and its terms are reused for the widths.
  if (TriangulateDual(cL, cR, &x, &y, &terms) != 0) return 1;
  if (ToTouchCoord(x, y, point, *G().params) != 0) return 1;
  const std::int32_t edgesL[2] = {bL, aL};
  const std::int32_t edgesR[2] = {bR, aR};
  CalcTouchWidths(edgesL, edgesR, point, &terms, 0, nullptr);
  return 0;
}

namespace {

// One way of pairing a shadow part of L with one of R.
struct Pairing {
  int caseCode;
  DualShadow left;
  DualShadow right;
  DualTouchPoint point;
  bool valid;
};

// The point is filled and valid is set only when the pair triangulates.
Pairing Pair(int caseCode, const DualShadow& left, const DualShadow& right) {
  Pairing p{caseCode, left, right, {}, false};
  p.valid = TriangulateShadowPair(left, right, &p.point) == 0;
  return p;
}

void Write(DualTouch& touch, const Pairing& p) {
  dual::WriteTouch(touch, p.caseCode, p.point, p.left, p.right);
}

// Ties go to the lowest index; e.g. scores 5, 3, 3 pick 1.
int FirstSmallest(const std::int64_t* scores, int count) {
  int best = 0;
  for (int i = 1; i < count; ++i) {
    if (scores[i] < scores[best]) best = i;
  }
  return best;
}

std::int64_t ScoreOf(const Pairing& p, const DualTouchPoint& target) {
  return p.valid ? Distance(p.point, target) : kNoScore;
}

std::int64_t SumOrNone(std::int64_t a, std::int64_t b) {
  // Any unusable operand makes the sum unusable instead of a large but finite score.
  return a >= kNoScore || b >= kNoScore ? kNoScore : a + b;
}

}  // namespace

// Pairs the first two tracked shadows of each camera in both possible ways. Returns 0 when neither
// way gives two valid points; otherwise it writes two touches and returns 1.
int DualSolve2x2() {
  DualTrackerState& s = *G().state;
  const DualShadow& l0 = s.trackedL[0].shadow;
  const DualShadow& l1 = s.trackedL[1].shadow;
  const DualShadow& r0 = s.trackedR[0].shadow;
  const DualShadow& r1 = s.trackedR[1].shadow;
  // T1, T2 form pairing X; T3, T4 pairing Y. Index i ^ 1 is the other point of the pairing.
  const Pairing t[4] = {Pair(1, l1, r0), Pair(2, l0, r1), Pair(3, l0, r0), Pair(4, l1, r1)};
  const bool validX = t[0].valid && t[1].valid;
  const bool validY = t[2].valid && t[3].valid;
  if (!validX && !validY) return 0;
  auto usable = [&](int i) { return i < 2 ? validX : validY; };

  DualTouch* cur = s.current.touch;
  const DualTouch* prev = s.previous.touch;
  const int previousCount = dual::PreviousTouchCount();
  // For new touches, the pairing whose two points have the closer left and right widths wins. A
  // tie, or both costs at kNoScore, chooses pairing Y.
  if (previousCount == 0) {
    auto mismatch = [&](int i) {
      return std::abs(2 * (t[i].point.wL - t[i].point.wR)) +
             std::abs(2 * (t[i + 1].point.wL - t[i + 1].point.wR));
    };
    const std::int64_t costX = validX ? mismatch(0) : kNoScore;
    const std::int64_t costY = validY ? mismatch(2) : kNoScore;
    const int first = costY > costX ? 0 : 2;
    Write(cur[0], t[first]);
    dual::StartNewTouch(cur[0]);
    Write(cur[1], t[first + 1]);
    dual::StartNewTouch(cur[1]);
  } else if (previousCount == 1) {
    DualTouchPoint h{};
    PredictTouches(1, &h, prev);
    std::int64_t c[4];
    for (int i = 0; i < 4; ++i) c[i] = usable(i) ? Distance(t[i].point, h) : kNoScore;
    const int first = FirstSmallest(c, 4);
    Write(cur[0], t[first]);
    dual::ContinueTouch(cur[0], prev[0], true);
    Write(cur[1], t[first ^ 1]);
    dual::StartNewTouch(cur[1]);
  } else {
    DualTouchPoint h[2]{};
    PredictTouches(2, h, prev);
    std::int64_t c[8];
    for (int i = 0; i < 4; ++i) {
      c[i] = usable(i) ? Distance(t[i].point, h[0]) : kNoScore;
      c[i + 4] = usable(i) ? Distance(t[i].point, h[1]) : kNoScore;
    }
    // After an occlusion frame the better single match decides, not the sum.
    const bool wasOccluded =
        (s.previousCountL == 1 && s.previousCountR >= 2) || (s.previousCountR == 1 && s.previousCountL >= 2);
    auto combine = [&](std::int64_t a, std::int64_t b) {
      return wasOccluded ? std::min(a, b) : SumOrNone(a, b);
    };
    // Each score pairs one candidate with prediction 0 and its partner with prediction 1: entry 0
    // is T1 to 0 and T2 to 1, entry 1 is T2 to 0 and T1 to 1. The winning index is therefore the
    // candidate that continues touch 0.
    const std::int64_t scores[4] = {combine(c[0], c[5]), combine(c[1], c[4]), combine(c[2], c[7]),
                                    combine(c[3], c[6])};
    const int first = FirstSmallest(scores, 4);
    Write(cur[0], t[first]);
    dual::ContinueTouch(cur[0], prev[0], true);
    Write(cur[1], t[first ^ 1]);
    dual::ContinueTouch(cur[1], prev[1], true);
  }
  // Both two-touch outcomes in this file, here and the split in DualSolve1x1, set touchState 3.
  s.current.touchState = 3;
  return 1;
}

namespace {

// The parts a single shadow may stand for when two touches stand behind each other:
// whole, its in-side part and its out-side part of a remembered width.
enum PartSide { kWhole = 0, kFirst = 1, kSecond = 2 };

struct ShadowPart {
  DualShadow shadow;
  PartSide side;
};

// The table is indexed by the left part and then the right part; whole with whole gives 0, the
// code DualSolve1x1 uses for an unsplit pair.
int CaseCodeOf(PartSide l, PartSide r) {
  static constexpr int kCodes[3][3] = {{0, 5, 6}, {8, 3, 2}, {7, 1, 4}};
  return kCodes[l][r];
}

// kFirst keeps angin and ends one width later; kSecond keeps angout. E.g. span 1000..5000 with
// width 1500 gives 1000..2500 and 3500..5000.
ShadowPart PartOf(const DualShadow& s, PartSide side, std::int32_t width) {
  ShadowPart p{s, side};
  if (side == kFirst) p.shadow.angout = WrapAdd(s.angin, width);
  if (side == kSecond) p.shadow.angin = WrapSub(s.angout, width);
  return p;
}

struct Hypothesis {
  Pairing pairing;
  std::int64_t score;
};

// Hypotheses H1, H2, H4, H8 of one previous touch against the current single shadows.
struct TouchHypotheses {
  int kind = 0;
  Hypothesis h[4];
};

// A camera counts as split when its current shadow is wider than the previous touch's shadow on
// that camera. kind is 3 for both cameras, 1 for R only, 2 for L only, and 0 when neither camera
// is split or no hypothesis triangulates. Unused slots keep kNoScore.
TouchHypotheses HypothesesFor(const DualTouch& previous, const DualTouchPoint& predicted, const DualShadow& l,
                              const DualShadow& r) {
  const std::int32_t wL = WrapSub(previous.left.angout, previous.left.angin);
  const std::int32_t wR = WrapSub(previous.right.angout, previous.right.angin);
  const bool splitL = wL < WrapSub(l.angout, l.angin);
  const bool splitR = wR < WrapSub(r.angout, r.angin);
  TouchHypotheses out;
  for (auto& h : out.h) h.score = kNoScore;
  if (!splitL && !splitR) return out;
  auto make = [&](int slot, PartSide ls, PartSide rs) {
    const ShadowPart pl = PartOf(l, ls, wL);
    const ShadowPart pr = PartOf(r, rs, wR);
    Hypothesis& h = out.h[slot];
    h.pairing = Pair(CaseCodeOf(ls, rs), pl.shadow, pr.shadow);
    h.score = ScoreOf(h.pairing, predicted);
  };
  if (splitL && splitR) {
    out.kind = 3;
    make(0, kFirst, kFirst);
    make(1, kSecond, kSecond);
    make(2, kSecond, kFirst);
    make(3, kFirst, kSecond);
  } else if (splitR) {
    out.kind = 1;
    make(0, kWhole, kFirst);
    make(1, kWhole, kSecond);
  } else {
    out.kind = 2;
    make(0, kFirst, kWhole);
    make(1, kSecond, kWhole);
  }
  bool any = false;
  for (const auto& h : out.h) any = any || h.score < kNoScore;
  if (!any) out.kind = 0;
  return out;
}

// Splits one shadow per camera between two previous touches when that explains them better.
bool SolveUnion(const DualTouchPoint& p, DualTouch* cur, const DualTouch* prev, int& nearer) {
  DualTrackerState& s = *G().state;
  const DualShadow& l = s.trackedL[0].shadow;
  const DualShadow& r = s.trackedR[0].shadow;
  const std::int64_t d0 = Distance(p, prev[0].point);
  const std::int64_t d1 = Distance(p, prev[1].point);
  nearer = d0 < d1 ? 0 : 1;
  DualTouchPoint h[2]{};
  PredictTouches(2, h, prev);
  const TouchHypotheses t[2] = {HypothesesFor(prev[0], h[0], l, r), HypothesesFor(prev[1], h[1], l, r)};
  // Pairs of hypothesis slots (touch 0, touch 1); H1, H2, H4, H8 are slots 0 to 3.
  int pairs[4][2] = {};
  int pairCount = 0;
  const int k0 = t[0].kind;
  const int k1 = t[1].kind;
  auto add = [&](int a, int b) { pairs[pairCount][0] = a, pairs[pairCount][1] = b, ++pairCount; };
  if (k0 == 3 && k1 == 3) {
    // With both touches split on both cameras, each hypothesis is paired with the one that takes
    // the opposite parts.
    add(0, 1), add(1, 0), add(2, 3), add(3, 2);
  } else if ((k0 == 3) != (k1 == 3) && (k0 == 1 || k1 == 1 || k0 == 2 || k1 == 2)) {
    // a is the touch split on both cameras, b the other.
    const bool aFirst = k0 == 3;
    const int other = aFirst ? k1 : k0;
    // The touch split on both cameras takes slots 0 to 3. The other touch takes the slot of its
    // single-camera split that leaves the shared camera's opposite part.
    const int bOf[4] = {1, 0, other == 1 ? 1 : 0, other == 1 ? 0 : 1};
    const int aOf[4] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) aFirst ? add(aOf[i], bOf[i]) : add(bOf[i], aOf[i]);
  } else if ((k0 == 1 && k1 == 1) || (k0 == 2 && k1 == 2)) {
    // With both touches split on the same single camera, they take that camera's opposite parts.
    add(0, 1), add(1, 0);
  }
  if (pairCount == 0) return false;
  std::int64_t scores[4];
  for (int i = 0; i < pairCount; ++i)
    scores[i] = SumOrNone(t[0].h[pairs[i][0]].score, t[1].h[pairs[i][1]].score);
  const int best = FirstSmallest(scores, pairCount);
  if (!(scores[best] < d0 && scores[best] < d1)) return false;
  for (int k = 0; k < 2; ++k) {
    Write(cur[k], t[k].h[pairs[best][k]].pairing);
    dual::ContinueTouch(cur[k], prev[k], true);
  }
  return true;
}

}  // namespace

// Returns 0 when the single pair does not triangulate.
int DualSolve1x1() {
  DualTrackerState& s = *G().state;
  const DualShadow& l = s.trackedL[0].shadow;
  const DualShadow& r = s.trackedR[0].shadow;
  const Pairing p = Pair(0, l, r);
  if (!p.valid) return 0;
  DualTouch* cur = s.current.touch;
  const DualTouch* prev = s.previous.touch;
  const int previousCount = dual::PreviousTouchCount();
  if (previousCount == 0) {
    Write(cur[0], p);
    dual::StartNewTouch(cur[0]);
  } else if (previousCount == 1) {
    Write(cur[0], p);
    // The previous point feeds motion only when both tracked shadows are older than one frame.
    dual::ContinueTouch(cur[0], prev[0], s.trackedL[0].age > 1 && s.trackedR[0].age > 1);
  } else {
    int nearer = 0;
    if (SolveUnion(p.point, cur, prev, nearer)) {
      s.current.touchState = 3;
      return 1;
    }
    // Without an accepted split, the single point continues the nearer previous touch.
    const DualTouch previous = prev[nearer];
    Write(cur[0], p);
    dual::ContinueTouch(cur[0], previous, true);
  }
  s.current.touchState = 1;
  return 1;
}

namespace dual {

// The 1x1 and 2x2 checks come first, so DualSolve1x2 receives one left shadow with a right count
// other than 1, and DualSolve2x1 receives every remaining combination.
int SolveTrackedCase() {
  const DualTrackerState& s = *G().state;
  if (s.countL == 1 && s.countR == 1) return DualSolve1x1();
  if (s.countL >= 2 && s.countR >= 2) return DualSolve2x2();
  if (s.countL == 1) return DualSolve1x2();
  return DualSolve2x1();
}

}  // namespace dual
