/*
 * Resolves a two-camera frame in which one camera sees two shadows and the other sees one,
 * deciding which touches the single shadow hides. For each multi-camera shadow, Solve builds a
 * plain point and up to two hidden hypotheses in the shared Frame and removes impossible
 * combinations. It then matches them against the previous frame's one or two touches, or picks
 * directly when there were none. Candidates are ranked by distance to predicted or remembered
 * touches, with kMissing as a saturating sentinel. Write stores each chosen point, its possibly
 * edited single shadow and its case code, with the shadows in left/right order. The resolver
 * entries set only the orientation and read the hypotheses the last Solve left in the Frame.
 */
#include <climits>
#include <cmath>
#include <cstdlib>

#include "dual_internal.h"
#include "engine/fixed_math.h"
#include "engine/occlusion.h"

using dual::G;

namespace {

// Marks an absent candidate. Sum keeps any sum involving it at kMissing, so a missing half never
// makes a pair look close.
constexpr std::int64_t kMissing = INT_MAX;

// Which camera sees the single shadow, and the case codes of its touches by multi-shadow index.
struct Orientation {
  bool singleIsRight;
  std::int16_t kind;
  int plainCase[2];
  int outCase[2];
  int inCase[2];
  int meanCase[2];
};

// The two orientations put the single shadow on the right camera or on the left. Each array is
// indexed by the multi-camera shadow a touch uses.
constexpr Orientation k2x1{true, kOcclusionRight, {8, 7}, {2, 4}, {3, 1}, {8, 7}};
constexpr Orientation k1x2{false, kOcclusionLeft, {5, 6}, {1, 4}, {3, 2}, {5, 6}};

struct Hypothesis {
  bool valid = false;
  HiddenPoint hidden{};
};

// The plain point of one multi-camera shadow against the single shadow and its hidden points.
struct TouchHypotheses {
  DualTouchPoint plain{};
  Hypothesis in;
  Hypothesis out;
  // Zeroed whenever either hypothesis is dropped, so tests on it fail for touches without both.
  std::int64_t distance = 0;  // between the two hidden points, when both exist

  std::int16_t flags() const {
    return static_cast<std::int16_t>((in.valid ? kHiddenIn : 0) | (out.valid ? kHiddenOut : 0));
  }
};

// One way of writing a touch.
struct Choice {
  bool valid = false;
  DualTouchPoint point{};
  DualShadow single{};  // the single shadow, possibly with one edge replaced
  int caseCode = 0;
  int multi = 0;  // the multi-camera shadow it uses
};

std::int64_t Distance(const DualTouchPoint& a, const DualTouchPoint& b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  return static_cast<std::int64_t>(std::sqrt(dx * dx + dy * dy));
}

std::int64_t Sum(std::int64_t a, std::int64_t b) {
  return a >= kMissing || b >= kMissing ? kMissing : a + b;
}

// In double precision, so that angles far apart (any lens may put them there) neither overflow
// nor convert out of range.
std::int32_t Lerp(std::int32_t a, std::int32_t b, double t) {
  return TruncToInt32(a + t * (static_cast<double>(b) - a));
}

// The frame being solved, shared by the case entry and its resolvers.
struct Frame {
  // Defaults to the right-single orientation until Solve or a resolver entry sets it.
  const Orientation* o = &k2x1;
  TouchHypotheses t[2];
};

Frame& F() {
  // There is one frame for the whole program. Every helper below reads the orientation and
  // hypotheses from here rather than taking them as arguments.
  static Frame frame;
  return frame;
}

DualTrackerState& S() {
  return *G().state;
}

DualTrackedShadow& MultiTracked(int k) {
  // Index k on the camera that sees two shadows; the other camera's index 0 holds the single
  // shadow.
  return F().o->singleIsRight ? S().trackedL[k] : S().trackedR[k];
}
DualTrackedShadow& SingleTracked() {
  return F().o->singleIsRight ? S().trackedR[0] : S().trackedL[0];
}
const DualShadow& SingleShadow() {
  return SingleTracked().shadow;
}
std::int16_t SingleWidth(const DualTouchPoint& p) {
  // SingleWidth is the width seen by the single camera, and MultiWidth is the width seen by the
  // other.
  return F().o->singleIsRight ? p.wR : p.wL;
}
std::int16_t MultiWidth(const DualTouchPoint& p) {
  return F().o->singleIsRight ? p.wL : p.wR;
}

Choice Plain(const TouchHypotheses* t, int k) {
  return {true, t[k].plain, SingleShadow(), F().o->plainCase[k], k};
}

Choice In(const TouchHypotheses* t, int k) {
  return {t[k].in.valid, t[k].in.hidden.point, t[k].in.hidden.pair, F().o->inCase[k], k};
}

Choice Out(const TouchHypotheses* t, int k) {
  return {t[k].out.valid, t[k].out.hidden.point, t[k].out.hidden.pair, F().o->outCase[k], k};
}

Choice OrPlain(const Choice& c, const TouchHypotheses* t) {
  // An absent hidden hypothesis falls back to the plain point of the same multi shadow.
  return c.valid ? c : Plain(t, c.multi);
}

Choice Mean(const TouchHypotheses* t, int k) {
  const HiddenPoint& a = t[k].in.hidden;
  const HiddenPoint& b = t[k].out.hidden;
  Choice c{true, {}, SingleShadow(), F().o->meanCase[k], k};
  // Coordinates and widths are integer halves, truncated toward zero.
  c.point = {(a.point.x + b.point.x) / 2, (a.point.y + b.point.y) / 2,
             static_cast<std::int16_t>((a.point.wL + b.point.wL) / 2),
             static_cast<std::int16_t>((a.point.wR + b.point.wR) / 2)};
  c.single.angin = WrapAdd(a.pair.angin, b.pair.angin) / 2;
  c.single.angout = WrapAdd(a.pair.angout, b.pair.angout) / 2;
  return c;
}

// The point of the segment between touch k's hidden points nearest to the target.
Choice Segment(const TouchHypotheses* t, int k, const DualTouchPoint& target, std::int64_t* distance) {
  const HiddenPoint& a = t[k].in.hidden;
  const HiddenPoint& b = t[k].out.hidden;
  Choice c{true, {}, SingleShadow(), F().o->meanCase[k], k};
  double f = 0;
  *distance = ProjectOntoSegment(a.point, b.point, target, &c.point, &f);
  c.single.angin = Lerp(a.pair.angin, b.pair.angin, f);
  c.single.angout = Lerp(a.pair.angout, b.pair.angout, f);
  return c;
}

std::int64_t DistanceOf(const Choice& c, const DualTouchPoint& target) {
  return c.valid ? Distance(c.point, target) : kMissing;
}

void Write(DualTouch& touch, const Choice& c) {
  const DualShadow& multi = MultiTracked(c.multi).shadow;
  // WriteTouch takes the left camera's shadow first, so the orientation decides where the edited
  // single shadow goes.
  if (F().o->singleIsRight) {
    dual::WriteTouch(touch, c.caseCode, c.point, multi, c.single);
  } else {
    dual::WriteTouch(touch, c.caseCode, c.point, c.single, multi);
  }
}

// Moves the hidden points toward their plain point until the single camera sees them as wide as
// a remembered touch; a hypothesis that would need more than the plain point is dropped.
void Slide(TouchHypotheses& t, std::int16_t width) {
  bool moved = false;
  auto slide = [&](Hypothesis& h, bool inSide) {
    if (!h.valid) return;
    DualTouchPoint p{};
    double f = 0;
    const int r = F().o->singleIsRight ? InterpolateByWidthR(width, h.hidden.point, t.plain, &p, &f)
                                       : InterpolateByWidthL(width, h.hidden.point, t.plain, &p, &f);
    // If the interpolation returns less than 0 the hypothesis is dropped, 0 leaves it in place,
    // and 1 moves it.
    if (r < 0) {
      h.valid = false;
      return;
    }
    if (r == 0) return;
    moved = true;
    h.hidden.point = p;
    const DualShadow& own = SingleShadow();
    // Only the edge that TriangulateWithOcclusion edited is blended back toward the single
    // shadow's own edge by the same fraction: angout on the in side, angin on the out side.
    if (inSide) {
      h.hidden.pair.angout = Lerp(h.hidden.pair.angout, own.angout, f);
    } else {
      h.hidden.pair.angin = Lerp(h.hidden.pair.angin, own.angin, f);
    }
  };
  slide(t.in, true);
  slide(t.out, false);
  // The distance is kept only with both hypotheses, and it is recomputed only when a point moved.
  if (t.flags() != (kHiddenIn | kHiddenOut)) {
    t.distance = 0;
  } else if (moved) {
    t.distance = Distance(t.in.hidden.point, t.out.hidden.point);
  }
}

bool Apart(const TouchHypotheses* t) {
  // True when the plain points are farther apart than the sum of their multi-camera widths, so
  // they do not overlap in that camera.
  return Distance(t[0].plain, t[1].plain) > MultiWidth(t[0].plain) + MultiWidth(t[1].plain);
}

// The single camera sees each touch's hidden points farther apart than the out-side one is wide.
bool Separated(const TouchHypotheses& t) {
  return t.out.valid && t.distance > SingleWidth(t.out.hidden.point);
}

bool HistoryHasTwo() {
  // touchState 3 is what this file writes when it reports two touches, and 1 for one.
  return S().historyCount > 0 && S().history.touchState == 3;
}

int Solve(const Orientation& o) {
  Frame& f = F();
  // Reset so nothing from the last frame survives a failure below.
  f = Frame{};
  f.o = &o;
  DualTrackerState& s = S();
  for (int k = 0; k < 2; ++k) {
    const DualShadow& multi = MultiTracked(k).shadow;
    const DualShadow& left = o.singleIsRight ? multi : SingleShadow();
    const DualShadow& right = o.singleIsRight ? SingleShadow() : multi;
    TouchHypotheses& t = f.t[k];
    std::int16_t flags = 0;
    // A failed triangulation of either multi shadow abandons the frame with 0.
    if (TriangulateWithOcclusion(left, right, &t.plain, o.kind, &flags, &t.in.hidden, &t.out.hidden) != 0)
      return 0;
    t.in.valid = (flags & kHiddenIn) != 0;
    t.out.valid = (flags & kHiddenOut) != 0;
    if (flags == 3) t.distance = Distance(t.in.hidden.point, t.out.hidden.point);
  }
  // Two touches cannot both hide on the same side of one shadow.
  const int f0 = f.t[0].flags();
  const int f1 = f.t[1].flags();
  auto keep = [&](TouchHypotheses& t, int flags) {
    t.in.valid = (flags & kHiddenIn) != 0;
    t.out.valid = (flags & kHiddenOut) != 0;
    if (flags != 3) t.distance = 0;
  };
  // When a touch with both hypotheses shares a side with a touch that has only that side, the
  // touch with both loses it: flags 3 and 1 leave touch 0 with 2. When both touches have only the
  // same single side, touch 0 loses it.
  if (f0 == 3 && f1 == 1) keep(f.t[0], 2);
  if (f0 == 3 && f1 == 2) keep(f.t[0], 1);
  if (f0 == 1 && f1 == 3) keep(f.t[1], 2);
  if (f0 == 2 && f1 == 3) keep(f.t[1], 1);
  if ((f0 == 1 && f1 == 1) || (f0 == 2 && f1 == 2)) keep(f.t[0], 0);

  const int previous = dual::PreviousTouchCount();
  const bool twoByOne = o.singleIsRight;
  if (previous == 2) return twoByOne ? DualResolve2x1Prev3(false) : DualResolve1x2Prev3(false);
  if (previous == 1) {
    const int r = twoByOne ? DualResolve2x1Prev1() : DualResolve1x2Prev1();
    if (r != 0) return r;
    if (HistoryHasTwo()) twoByOne ? DualResolve2x1Prev3(true) : DualResolve1x2Prev3(true);
    return 0;
  }

  const TouchHypotheses* t = f.t;
  // A touch counts as separated when its hidden points are more than an eighth of its out point's
  // single width apart.
  const bool separated = t[0].distance > SingleWidth(t[0].out.hidden.point) / 8 && t[0].out.valid &&
                         t[1].distance > SingleWidth(t[1].out.hidden.point) / 8 && t[1].out.valid;
  if (!separated) {
    // A newly seen pair whose plain points do not overlap in the multi camera is not yet reported.
    const bool young = SingleTracked().age < 2 || MultiTracked(0).age <= s.ageSetting + 1;
    if (young && Apart(t)) return 0;
  }
  Choice c[2];
  for (int k = 0; k < 2; ++k) {
    switch (t[k].flags()) {
      case 0:
        c[k] = Plain(t, k);
        break;
      case kHiddenOut:
        c[k] = Out(t, k);
        break;
      case kHiddenIn:
        c[k] = In(t, k);
        break;
      default:
        c[k] = Mean(t, k);
        break;
    }
  }
  // When both touches have both hypotheses, they take opposite sides. If the single shadow's edges
  // sum to at most π/2, touch 0 takes its out point and touch 1 its in point; otherwise the
  // reverse.
  if (t[0].flags() == 3 && t[1].flags() == 3) {
    const bool low = WrapAdd(SingleShadow().angin, SingleShadow().angout) <= kQ22HalfPi;
    c[0] = low ? Out(t, 0) : In(t, 0);
    c[1] = low ? In(t, 1) : Out(t, 1);
  }
  for (int k = 0; k < 2; ++k) {
    Write(s.current.touch[k], c[k]);
    dual::StartNewTouch(s.current.touch[k]);
  }
  s.current.touchState = 3;
  return 1;
}

int FirstSmallest(const std::int64_t* v, int n) {
  // Ties keep the lower index, so candidate order is the tie-break priority.
  int best = 0;
  for (int i = 1; i < n; ++i) {
    if (v[i] < v[best]) best = i;
  }
  return best;
}

int ResolvePrev1() {
  DualTrackerState& s = S();
  TouchHypotheses* t = F().t;
  const DualTouch prev = s.previous.touch[0];
  DualTouchPoint h{};
  // h is the previous touch advanced by its prediction.
  PredictTouches(1, &h, &prev);
  const int c = prev.caseCode;
  const bool split = MultiTracked(0).linkKind != 0 || MultiTracked(1).linkKind != 0;
  // Hypotheses are slid to the previous touch's single width, except when that touch had case code
  // 0 and a multi shadow is linked.
  if (!(c == 0 && split)) {
    Slide(t[0], SingleWidth(prev.point));
    Slide(t[1], SingleWidth(prev.point));
  }
  // These are six candidates for continuing the previous touch. Plain points count only for
  // touches without hypotheses, and the last slot becomes a segment point when touch 1 has both.
  std::int64_t d[6] = {DistanceOf(Out(t, 0), h),
                       DistanceOf(In(t, 1), h),
                       DistanceOf(In(t, 0), h),
                       DistanceOf(Out(t, 1), h),
                       t[0].flags() == 0 ? Distance(t[0].plain, h) : kMissing,
                       kMissing};
  Choice segment{};
  if (t[1].flags() == 0) {
    d[5] = Distance(t[1].plain, h);
  } else if (t[1].flags() == 3) {
    segment = Segment(t, 1, h, &d[5]);
  }
  const int i = FirstSmallest(d, 6);
  DualTouch* cur = s.current.touch;

  // A linked case-0 touch with both hidden points on both shadows pairs touch 0's out point with
  // touch 1's in point. The one nearer the prediction keeps the previous id and motion, and the
  // other starts new.
  if (c == 0 && split && t[0].flags() == 3 && t[1].flags() == 3 &&
      WrapAdd(SingleShadow().angin, SingleShadow().angout) <= kQ22HalfPi) {
    const bool outFirst = d[0] <= d[1];
    Write(cur[0], outFirst ? Out(t, 0) : In(t, 1));
    cur[0].id = prev.id, cur[0].dx = prev.dx, cur[0].dy = prev.dy;
    Write(cur[1], outFirst ? In(t, 1) : Out(t, 0));
    dual::StartNewTouch(cur[1]);
    s.current.touchState = 3;
    return 1;
  }
  // The best candidate is too far from the prediction, so nothing is matched.
  if (d[i] > s.distanceLimit) return 0;
  const Choice first[6] = {Out(t, 0), In(t, 1),    In(t, 0),
                           Out(t, 1), Plain(t, 0), t[1].flags() == 3 ? segment : Plain(t, 1)};
  // Each entry is the partner of the same-index first entry: the opposite hidden side of the other
  // multi shadow, or a plain point.
  const Choice second[6] = {OrPlain(In(t, 1), t),
                            OrPlain(Out(t, 0), t),
                            OrPlain(Out(t, 1), t),
                            OrPlain(In(t, 0), t),
                            t[1].flags() == 3 ? Mean(t, 1) : Plain(t, 1),
                            Plain(t, 0)};
  Write(cur[0], first[i]);
  // j is the multi shadow the winning candidate came from: even slots use 0 and odd slots use 1.
  const int j = i % 2;
  // A touch is crowded when that shadow has no hidden points, or when they lie no farther apart
  // than the out point is wide in the single camera.
  const bool crowded = t[j].flags() == 0 || SingleWidth(t[j].out.hidden.point) >= t[j].distance;
  const bool steady = !crowded && dual::TrackedCountsUnchanged() && cur[0].caseCode == c;
  cur[0].id = prev.id;
  // Motion is measured only for a steady match; otherwise the previous motion carries over.
  cur[0].dx = steady ? cur[0].point.x - prev.point.x : prev.dx;
  cur[0].dy = steady ? cur[0].point.y - prev.point.y : prev.dy;
  // A crowded match whose partner shadow is young and apart reports just the continued touch.
  if (crowded && MultiTracked(1 - j).age <= s.ageSetting + 1 && Apart(t)) {
    s.current.touchState = 1;
    return 1;
  }
  Write(cur[1], second[i]);
  dual::StartNewTouch(cur[1]);
  s.current.touchState = 3;
  return 1;
}

int ResolvePrev3(bool history) {
  DualTrackerState& s = S();
  const DualSnapshot snap = history ? s.history : s.previous;
  const TouchHypotheses* t = F().t;
  DualTouchPoint target[2] = {snap.touch[0].point, snap.touch[1].point};
  // Only the previous frame is advanced by prediction; history targets stay where they were.
  if (!history) PredictTouches(2, target, snap.touch);
  // The current touches' hypotheses as seen against each target's remembered width.
  TouchHypotheses per[2][2] = {{t[0], t[1]}, {t[0], t[1]}};
  for (int k = 0; k < 2; ++k) {
    Slide(per[k][0], SingleWidth(snap.touch[k].point));
    Slide(per[k][1], SingleWidth(snap.touch[k].point));
  }
  int nearer[2];
  std::int64_t nearest[2];
  for (int k = 0; k < 2; ++k) {
    const std::int64_t d0 = Distance(t[0].plain, target[k]);
    const std::int64_t d1 = Distance(t[1].plain, target[k]);
    nearer[k] = d0 <= d1 ? 0 : 1;
    nearest[k] = d0 <= d1 ? d0 : d1;
  }
  // a is the target with the closer plain point, with ties going to 0, and bigA is that distance.
  const int a = nearest[1] < nearest[0] ? 1 : 0;
  const std::int64_t bigA = nearest[a];

  // Pair scores: one hypothesis per touch, one touch per target.
  auto pairScore = [&](const Choice& c0, const Choice& c1) {
    return Sum(DistanceOf(c0, target[0]), DistanceOf(c1, target[1]));
  };
  Choice pick[8][2];
  std::int64_t score[8];
  pick[0][0] = Plain(per[0], 0), pick[0][1] = Plain(per[1], 1);
  // Slots 0 and 1 pair plain points straight or crossed, and only when neither touch has hidden
  // points.
  score[0] = per[0][0].flags() == 0 && per[1][1].flags() == 0 ? pairScore(pick[0][0], pick[0][1]) : kMissing;
  pick[1][0] = Plain(per[0], 1), pick[1][1] = Plain(per[1], 0);
  score[1] = per[0][1].flags() == 0 && per[1][0].flags() == 0 ? pairScore(pick[1][0], pick[1][1]) : kMissing;
  // Slots 2 to 5 pair one hidden side of one touch with the opposite side of the other, falling
  // back to plain points.
  const Choice hidden[4][2] = {{Out(per[0], 0), In(per[1], 1)},
                               {In(per[0], 1), Out(per[1], 0)},
                               {In(per[0], 0), Out(per[1], 1)},
                               {Out(per[0], 1), In(per[1], 0)}};
  for (int n = 0; n < 4; ++n) {
    pick[2 + n][0] = OrPlain(hidden[n][0], per[0]);
    pick[2 + n][1] = OrPlain(hidden[n][1], per[1]);
    score[2 + n] = pairScore(pick[2 + n][0], pick[2 + n][1]);
  }
  std::int64_t segmentDistance = kMissing;
  score[6] = kMissing, score[7] = kMissing;
  // Slots 6 and 7 pair touch 0's plain point with the nearest point of touch 1's hidden segment,
  // for each target in turn.
  if (per[1][1].flags() == 3) {
    pick[6][0] = Plain(per[1], 0);
    pick[6][1] = Segment(per[1], 1, target[1], &segmentDistance);
    score[6] = Sum(Distance(t[0].plain, target[0]), segmentDistance);
  }
  if (per[0][1].flags() == 3) {
    pick[7][0] = Segment(per[0], 1, target[0], &segmentDistance);
    pick[7][1] = Plain(per[0], 0);
    score[7] = Sum(segmentDistance, Distance(t[0].plain, target[1]));
  }
  const int i = FirstSmallest(score, 8);
  const std::int64_t best = score[i];

  const bool separated = Separated(t[0]) && Separated(t[1]);
  DualTouch* cur = s.current.touch;
  auto motion = [&](DualTouch& touch, int k) {
    touch.id = snap.touch[k].id;
    if (history) {
      touch.dx = touch.dy = 0;
    } else if (dual::TrackedCountsUnchanged() && touch.caseCode == snap.touch[k].caseCode && separated) {
      touch.dx = touch.point.x - snap.touch[k].point.x;
      touch.dy = touch.point.y - snap.touch[k].point.y;
    } else {
      touch.dx = snap.touch[k].dx;
      touch.dy = snap.touch[k].dy;
    }
  };
  const int singleCount = F().o->singleIsRight ? snap.trackedCountR : snap.trackedCountL;
  // Only one touch is reported when the snapshot had two single-camera shadows, the link kind is
  // not 3, and one plain point fits its target more than twice as well as the best pair fits both.
  // For example, bigA 10 against a best score of 25 passes.
  if (singleCount == 2 && SingleTracked().linkKind != 3 && 2 * bigA < best) {
    // Only the previous frame is held to the distance limit.
    if (!history && bigA > s.distanceLimit) return 0;
    Write(cur[0], Plain(t, nearer[a]));
    motion(cur[0], a);
    DualTrackedShadow& other = MultiTracked(1 - nearer[a]);
    // The unused multi shadow's track is restarted.
    other.age = 0, other.linkKind = 0, other.sourceIndex = 0;
    s.current.touchState = 1;
    return 1;
  }
  for (int k = 0; k < 2; ++k) {
    Write(cur[k], pick[i][k]);
    motion(cur[k], k);
  }
  s.current.touchState = 3;
  return 1;
}

}  // namespace

int DualResolve2x1Prev1() {
  F().o = &k2x1;
  return ResolvePrev1();
}

int DualResolve2x1Prev3(bool history) {
  F().o = &k2x1;
  return ResolvePrev3(history);
}

int DualResolve1x2Prev1() {
  F().o = &k1x2;
  return ResolvePrev1();
}

int DualResolve1x2Prev3(bool history) {
  F().o = &k1x2;
  return ResolvePrev3(history);
}

// The case entries the two-camera dispatch calls once the tracked counts are 2 and 1 (or 1 and 2).
int DualSolve2x1() {
  return Solve(k2x1);
}

int DualSolve1x2() {
  return Solve(k1x2);
}
