// The two-camera occlusion cases: two fingers nearly in line from one camera, so that it sees
// one shadow where the other camera sees two. Scenes are worked out in double precision.
#include "engine/occlusion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/dual_tracker.h"
#include "plat/clock.h"
#include "quad_scene.h"

namespace {

constexpr double kW = 32767;
// Largest distance between a touch and its finger when the occlusion resolves a pair: a hidden
// point is rebuilt from the single shadow's width and slid by the remembered width. Measured:
// 10 (2x1) and 1 (1x2) over the moving scenes below.
constexpr double kTolerance = 40;

struct Disc {
  double x;
  double y;
  double r;
};

// Shadows of one camera in the solver's form: complement e = angle from the camera's edge normal
// toward the other camera; the in-edge is the larger e. Overlapping shadows merge; the list runs
// from the largest e down, as the pipeline hands them over.
std::vector<DualShadow> Shadows(bool right, const std::vector<Disc>& discs) {
  std::vector<std::pair<double, double>> spans;
  for (const Disc& d : discs) {
    const double e = right ? std::atan2(kW / 2 - d.x, d.y) : std::atan2(d.x + kW / 2, d.y);
    const double half = std::asin(d.r / std::hypot(right ? kW / 2 - d.x : d.x + kW / 2, d.y));
    spans.emplace_back(e - half, e + half);
  }
  auto merged = quadscene::MergeSpans(spans);
  std::reverse(merged.begin(), merged.end());
  std::vector<DualShadow> out;
  for (const auto& s : merged) {
    const auto q22 = [](double v) { return static_cast<std::int32_t>(v * 4194304.0); };
    out.push_back({q22(std::numbers::pi / 2 - s.second), q22(std::numbers::pi / 2 - s.first), 0, 700});
  }
  return out;
}

class Occlusion : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::clock().setMode(plat::ClockMode::Virtual);
    params_.x_min = -32768;
    params_.x_max = 32767;
    params_.y_min = 0;
    params_.y_max = 65535;
    std::memset(static_cast<void*>(&state_), 0, sizeof(state_));
    DualTrackerSetState(&state_);
    DualTrackerSetGeometry(32767, &params_);
    DualTrackerReset();
  }

  // One frame through the tracker.
  int Frame(const std::vector<Disc>& discs, int advanceMs = 10) {
    plat::clock().advance(plat::millis(advanceMs));
    const auto l = Shadows(false, discs);
    const auto r = Shadows(true, discs);
    DualSolveTouches(static_cast<std::uint32_t>(l.size()), static_cast<std::uint32_t>(r.size()), l.data(),
                     r.data());
    return DualGetTouchCount();
  }

  std::vector<TouchCoord> Touches() {
    std::vector<TouchCoord> out;
    for (int i = 0; i < DualGetTouchCount(); ++i) {
      TouchCoord c{};
      DualGetTouch(i, 0, &c, nullptr, nullptr, nullptr);
      out.push_back(c);
    }
    return out;
  }

  // Every finger has a touch within the tolerance; returns the largest distance.
  double ExpectNear(const std::vector<Disc>& discs) {
    const auto touches = Touches();
    EXPECT_EQ(touches.size(), discs.size());
    double worst = 0;
    for (const Disc& d : discs) {
      double best = 1e18;
      for (const auto& t : touches) best = std::min(best, std::hypot(t.xc - d.x, t.yc - d.y));
      EXPECT_LE(best, kTolerance) << "finger at " << d.x << ", " << d.y;
      worst = std::max(worst, best);
    }
    return worst;
  }

  // Finger b sits behind finger a as seen from one camera, its shadow overlapping a's by part;
  // positive `sideways` moves it away from the other camera (the scenes of R and L mirror).
  static Disc Behind(const Disc& a, bool fromRight, double farther, double sideways) {
    const double cx = fromRight ? kW / 2 : -kW / 2;
    const double dx = a.x - cx;
    const double dy = a.y;
    const double len = std::hypot(dx, dy);
    const double side = fromRight ? sideways : -sideways;
    return {cx + dx * farther - dy / len * side, dy * farther + dx / len * side, a.r};
  }

  DualTrackerState state_{};
  CalcParams params_{};
};

TEST_F(Occlusion, TwoFingersInLineFromOneCameraBecomeTwoTouchesAfterTheYoungFrames) {
  for (bool fromRight : {true, false}) {
    SetUp();
    const Disc a{fromRight ? 2000.0 : -2000.0, 9000, 150};
    const Disc b = Behind(a, fromRight, 1.5, 100);
    const auto single = Shadows(fromRight, {a, b});
    ASSERT_EQ(single.size(), 1u) << "one camera sees one shadow";
    ASSERT_EQ(Shadows(!fromRight, {a, b}).size(), 2u);
    int frames = 0;
    while (Frame({a, b}) < 2 && frames < 20) ++frames;
    ASSERT_LT(frames, 20) << (fromRight ? "2x1" : "1x2");
    EXPECT_GE(frames, 1) << "the first frames of young shadows are held back";
    double worst = ExpectNear({a, b});
    const std::uint8_t id0 = state_.current.touch[0].id;
    const std::uint8_t id1 = state_.current.touch[1].id;
    EXPECT_NE(id0, id1);
    // Moving on together: the ids stay.
    for (int i = 0; i < 10; ++i) {
      const Disc a2{a.x + 20 * i, a.y + 30 * i, 150};
      ASSERT_EQ(Frame({a2, Behind(a2, fromRight, 1.5, 100)}), 2);
      worst = std::max(worst, ExpectNear({a2, Behind(a2, fromRight, 1.5, 100)}));
      EXPECT_EQ(state_.current.touch[0].id == id0 || state_.current.touch[0].id == id1, true);
      EXPECT_EQ(state_.current.touch[1].id == id0 || state_.current.touch[1].id == id1, true);
    }
    RecordProperty(fromRight ? "worst_2x1" : "worst_1x2", static_cast<int>(worst));
  }
}

TEST_F(Occlusion, ASecondFingerLandingBehindTheFirstKeepsTheFirstId) {
  for (bool fromRight : {true, false}) {
    SetUp();
    const Disc a{fromRight ? 3000.0 : -3000.0, 8000, 150};
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Frame({a}), 1);
    const std::uint8_t first = state_.current.touch[0].id;
    const Disc b = Behind(a, fromRight, 1.6, 150);
    ASSERT_EQ(Shadows(fromRight, {a, b}).size(), 1u);
    int frames = 0;
    while (Frame({a, b}) < 2 && frames < 10) ++frames;
    ASSERT_LT(frames, 10);
    ExpectNear({a, b});
    const DualTouch* t = state_.current.touch;
    const int onA = std::hypot(t[0].point.x - a.x, t[0].point.y - a.y) < kTolerance ? 0 : 1;
    EXPECT_EQ(t[onA].id, first) << "the finger that stayed keeps its id";
    EXPECT_NE(t[1 - onA].id, first);
    // The case codes name the parts of the single shadow each touch uses.
    const std::vector<int> expected =
        fromRight ? std::vector<int>{1, 2, 3, 4, 7, 8} : std::vector<int>{1, 2, 3, 4, 5, 6};
    for (int k = 0; k < 2; ++k) {
      EXPECT_NE(std::find(expected.begin(), expected.end(), t[k].caseCode), expected.end()) << t[k].caseCode;
    }
  }
}

TEST_F(Occlusion, TwoFingersMovingIntoLineKeepTheirIds) {
  for (bool fromRight : {true, false}) {
    SetUp();
    const Disc a{fromRight ? 2500.0 : -2500.0, 9000, 150};
    ASSERT_EQ(Frame({a, Behind(a, fromRight, 1.5, 1200)}), 2);
    ASSERT_EQ(Frame({a, Behind(a, fromRight, 1.5, 1200)}), 2);
    std::uint8_t idA = 0;
    std::uint8_t idB = 0;
    for (int k = 0; k < 2; ++k) {
      const DualTouch& t = state_.current.touch[k];
      (std::hypot(t.point.x - a.x, t.point.y - a.y) < kTolerance ? idA : idB) = t.id;
    }
    bool occluded = false;
    for (double side = 1200; side >= 100; side -= 50) {
      const Disc b = Behind(a, fromRight, 1.5, side);
      occluded = occluded || Shadows(fromRight, {a, b}).size() == 1;
      ASSERT_EQ(Frame({a, b}), 2) << side;
      ExpectNear({a, b});
      for (int k = 0; k < 2; ++k) {
        const DualTouch& t = state_.current.touch[k];
        EXPECT_EQ(t.id, std::hypot(t.point.x - a.x, t.point.y - a.y) < kTolerance ? idA : idB) << side;
      }
    }
    EXPECT_TRUE(occluded) << "the scene must reach the occlusion";
  }
}

TEST_F(Occlusion, NoHiddenPointsWhenTheSingleShadowIsNoWider) {
  const Disc a{3000, 10000, 150};
  const auto l = Shadows(false, {a});
  const auto r = Shadows(true, {a});
  DualTouchPoint p{};
  std::int16_t flags = 7;
  HiddenPoint in{};
  HiddenPoint out{};
  ASSERT_EQ(TriangulateWithOcclusion(l[0], r[0], &p, kOcclusionRight, &flags, &in, &out), 0);
  EXPECT_EQ(flags, 0);
  EXPECT_NEAR(p.x, a.x, 3);
  EXPECT_NEAR(p.y, a.y, 3);
  // The R shadow of two fingers is wider: both hidden points exist, one near each finger.
  const Disc b = Behind(a, true, 1.4, 220);
  const auto r2 = Shadows(true, {a, b});
  ASSERT_EQ(r2.size(), 1u);
  ASSERT_EQ(TriangulateWithOcclusion(Shadows(false, {a})[0], r2[0], &p, kOcclusionRight, &flags, &in, &out),
            0);
  EXPECT_EQ(flags, 3);
  EXPECT_GT(p.wR, p.wL);
  EXPECT_EQ(in.pair.angin, r2[0].angin) << "the in-side point keeps the single shadow's in-edge";
  EXPECT_EQ(out.pair.angout, r2[0].angout);
  EXPECT_LT(std::min(std::hypot(in.point.x - a.x, in.point.y - a.y),
                     std::hypot(out.point.x - a.x, out.point.y - a.y)),
            kTolerance);
  EXPECT_EQ(TriangulateWithOcclusion(l[0], r2[0], &p, kOcclusionLeft, &flags, &in, &out), 0);
  EXPECT_EQ(flags, 0) << "kind 1 asks for a wider L shadow";
}

TEST_F(Occlusion, APreviousTouchTooFarAwayRejectsTheFrameAndStays) {
  const Disc a{2000, 9000, 150};
  ASSERT_EQ(Frame({a}), 1);
  ASSERT_EQ(Frame({a}), 1);
  // The remembered touch is moved out of reach of every candidate of the next frame.
  state_.current.touch[0].point = {32000, 65000, 300, 300};
  state_.current.touch[0].dx = 767;
  state_.current.touch[0].dy = 30000;
  state_.current.touch[0].caseCode = 5;  // not a whole-shadow touch that just split
  const DualTouch kept = state_.current.touch[0];
  const Disc b = Behind(a, true, 1.5, 200);
  EXPECT_EQ(Frame({a, b}), 1);
  EXPECT_EQ(state_.current.touchState, 1);
  EXPECT_EQ(state_.current.touch[0].point.x, kept.point.x);
  EXPECT_EQ(state_.current.touch[0].id, kept.id);
}

TEST_F(Occlusion, AnUnresolvableFrameFallsBackOnTheTwoTouchHistory) {
  const Disc a{2000, 9000, 150};
  const Disc b = Behind(a, true, 1.5, 200);
  // Two fingers that every camera sees apart: finger a stands a little higher than it will.
  const Disc aBefore{a.x, a.y + 400, 150};
  ASSERT_EQ(Shadows(true, {aBefore, b}).size(), 2u);
  ASSERT_EQ(Frame({aBefore, b}), 2);
  ASSERT_EQ(Frame({aBefore, b}), 2);
  std::uint8_t idOf[2] = {};
  for (int k = 0; k < 2; ++k) {
    const DualTouch& t = state_.current.touch[k];
    idOf[std::hypot(t.point.x - a.x, t.point.y - aBefore.y) < kTolerance ? 0 : 1] = t.id;
  }
  ASSERT_EQ(Frame({aBefore}), 1);  // b lifts: the two-touch snapshot becomes the history
  ASSERT_EQ(Frame({aBefore}), 1);
  EXPECT_EQ(state_.historyCount, 1);
  DualTouch& last = state_.current.touch[0];  // out of reach, as above
  last.point = {32000, 65000, 300, 300}, last.dx = 767, last.dy = 30000, last.caseCode = 5;
  Frame({a, b}, 500);
  // Resolved against the history: each touch is one of its fingers, with its id and no motion
  // (here the plain point of b matches so much better than any pair that b alone is kept).
  ASSERT_NE(state_.current.touch[0].point.x, 32000) << "resolved against the history";
  int live = 0;
  for (int k = 0; k < 2; ++k) {
    if ((state_.current.touchState & (1 << k)) == 0) continue;
    ++live;
    const DualTouch& t = state_.current.touch[k];
    const double toA = std::hypot(t.point.x - a.x, t.point.y - a.y);
    const double toB = std::hypot(t.point.x - b.x, t.point.y - b.y);
    // A plain point triangulated through the merged shadow lies farther off (measured 138).
    EXPECT_LE(std::min(toA, toB), 160);
    EXPECT_EQ(t.id, idOf[toA < toB ? 0 : 1]) << "the history's id";
    EXPECT_EQ(t.dx, 0);
    EXPECT_EQ(t.dy, 0);
  }
  EXPECT_GE(live, 1);
  // After 3000 ms the history is gone and the frame is rejected.
  SetUp();
  ASSERT_EQ(Frame({aBefore, b}), 2);
  ASSERT_EQ(Frame({aBefore}), 1);
  ASSERT_EQ(Frame({aBefore}, 3001), 1);
  EXPECT_EQ(state_.historyCount, 0);
  DualTouch& again = state_.current.touch[0];
  again.point = {32000, 65000, 300, 300}, again.dx = 767, again.dy = 30000, again.caseCode = 5;
  Frame({a, b});
  EXPECT_EQ(state_.current.touchState, 1);
  EXPECT_EQ(state_.current.touch[0].point.x, 32000);
}

// Against two previous touches, a pairing of hidden points where neither touch has the hidden
// point asked for falls back on both plain points; it still competes with the other pairings.
TEST_F(Occlusion, PairingWithoutEitherHiddenPointScoresBothPlainPoints) {
  const Disc a{2000, 9000, 150};
  const Disc b = Behind(a, true, 1.5, 100);
  const auto l = Shadows(false, {a, b});
  const auto r = Shadows(true, {a, b});
  ASSERT_EQ(l.size(), 2u);
  ASSERT_EQ(r.size(), 1u);
  // A left range limit takes finger b's in-side hidden point off the screen, so the touches
  // hold flags (3, 2), reconciled to (1, 2): touch 0 has only its in-side point, touch 1 only
  // its out-side point.
  params_.x_min = -5200;
  DualTouchPoint plain[2]{};
  for (int k = 0; k < 2; ++k) {
    std::int16_t flags = 0;
    HiddenPoint in{};
    HiddenPoint out{};
    ASSERT_EQ(TriangulateWithOcclusion(l[k], r[0], &plain[k], kOcclusionRight, &flags, &in, &out), 0);
    ASSERT_EQ(flags, k == 0 ? 3 : 2) << k;
  }
  state_.countL = 2, state_.countR = 1;
  state_.previousCountL = 2, state_.previousCountR = 1;
  state_.current.trackedCountL = 2, state_.current.trackedCountR = 1;
  for (int k = 0; k < 2; ++k) state_.trackedL[k].shadow = l[k];
  state_.trackedR[0].shadow = r[0];
  // Two previous touches standing on the plain points, narrower than any hidden point (no slide).
  state_.previous.touchState = 3;
  state_.previous.trackedCountL = 2, state_.previous.trackedCountR = 1;
  for (int k = 0; k < 2; ++k) {
    DualTouch& t = state_.previous.touch[k];
    t.id = static_cast<std::uint8_t>(10 + k);
    t.point = {plain[k].x, plain[k].y, 100, 100};
  }
  ASSERT_EQ(DualSolve2x1(), 1);
  ASSERT_EQ(state_.current.touchState, 3);
  for (int k = 0; k < 2; ++k) {
    const DualTouch& t = state_.current.touch[k];
    EXPECT_EQ(t.caseCode, k == 0 ? 8 : 7) << k;
    EXPECT_EQ(t.point.x, plain[k].x) << k;
    EXPECT_EQ(t.point.y, plain[k].y) << k;
    EXPECT_EQ(t.id, 10 + k);
  }
}

TEST(OcclusionGeometry, SegmentAndWidthSlides) {
  const DualTouchPoint a{0, 0, 100, 200};
  const DualTouchPoint b{100, 0, 300, 400};
  DualTouchPoint n{};
  double f = -1;
  EXPECT_EQ(ProjectOntoSegment(a, b, {25, 10, 0, 0}, &n, &f), 10);
  EXPECT_EQ(n.x, 25);
  EXPECT_EQ(n.wL, 150);
  EXPECT_DOUBLE_EQ(f, 0.25);
  // Beyond an end the distance is to that end, not to the line through the segment.
  EXPECT_EQ(ProjectOntoSegment(a, b, {-30, 40, 0, 0}, &n, &f), 50);
  EXPECT_EQ(n.x, 0);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(ProjectOntoSegment(a, b, {40000, 3, 0, 0}, &n, &f), 39900);
  EXPECT_EQ(n.x, 100);
  EXPECT_EQ(f, 1);

  const DualTouchPoint hidden{0, 1000, 100, 300};
  const DualTouchPoint plain{400, 1000, 200, 500};
  DualTouchPoint out{};
  EXPECT_EQ(InterpolateByWidthR(250, hidden, plain, &out, &f), 0);
  EXPECT_EQ(out.x, 0);
  EXPECT_EQ(InterpolateByWidthR(400, hidden, plain, &out, &f), 1);
  EXPECT_EQ(out.x, 200);
  EXPECT_EQ(out.wR, 400);
  EXPECT_EQ(out.wL, 150);
  EXPECT_EQ(InterpolateByWidthR(500, hidden, plain, &out, &f), -1);
  EXPECT_EQ(InterpolateByWidthL(150, hidden, plain, &out, &f), 1);
  EXPECT_EQ(out.x, 200);
  EXPECT_EQ(out.wR, 400);
}

}  // namespace
