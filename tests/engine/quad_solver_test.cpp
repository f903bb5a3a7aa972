// The four-camera solver against scenes worked out in double precision (quad_scene.h): where
// the fingers are, how wide they look, which ids they carry while they move, lift and come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/camera_geometry.h"
#include "engine/quad_candidates.h"
#include "engine/quad_tracker.h"
#include "plat/clock.h"
#include "quad_internal.h"
#include "quad_scene.h"

namespace {

using quadscene::Disc;

constexpr int kW = 32767;  // model 8: no camera distance of its own
constexpr float kRatio = 0.5625f;
// Largest distance between a solved centre and the finger's centre over the scenes below
// (measured: 18 for one finger over the screen). The centre is the mean of the clipped
// polygon's corners, not its area centroid, so it is off by a fraction of the finger radius (150).
constexpr double kPositionTolerance = 30.0;

struct Touch {
  int x;
  int y;
  int id;
  int size[4];
};

class QuadSolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::clock().setMode(plat::ClockMode::Virtual);
    std::memset(static_cast<void*>(&state_), 0xA5, sizeof(state_));
    QuadTrackerSetState(&state_);
    QuadTrackerSetGeometry(kW, &params_);
    QuadTrackerReset();
    SetupCameraGeometry(kW, kRatio, cameras_, sides_, 0);
    height_ = cameras_[2].y;
  }

  std::vector<Touch> Solve(const std::vector<Disc>& discs) {
    const quadscene::Frame f = quadscene::MakeFrame(kW, height_, discs);
    return SolveFrame(f);
  }

  std::vector<Touch> SolveFrame(const quadscene::Frame& f) {
    plat::clock().advance(plat::millis(10));
    EXPECT_EQ(QuadSolveTouches(f.counts, f.lists, cameras_, sides_), 1);
    std::vector<Touch> out;
    const int n = QuadGetTouchCount();
    for (int i = 0; i < n; ++i) {
      TouchCoord c{};
      std::uint8_t id = 0;
      EXPECT_EQ(QuadGetTouch(i, 0, &c, &id, nullptr), 1) << "live touches sit in the lowest slots";
      const QuadTouch& t = state_.current.touch[i];
      out.push_back({c.xc, c.yc, id, {t.size[0], t.size[1], t.size[2], t.size[3]}});
    }
    TouchCoord none{};
    EXPECT_EQ(QuadGetTouch(n, 0, &none, nullptr, nullptr), 0);
    return out;
  }

  // Each finger's nearest touch, asserting the figure above; returns the touch index per finger.
  std::vector<int> ExpectNear(const std::vector<Touch>& touches, const std::vector<Disc>& discs) {
    EXPECT_EQ(touches.size(), discs.size());
    std::vector<int> match;
    for (const Disc& d : discs) {
      int best = -1;
      double bestDistance = 1e18;
      for (size_t i = 0; i < touches.size(); ++i) {
        const double dist = std::hypot(touches[i].x - d.x, touches[i].y - d.y);
        if (dist < bestDistance) bestDistance = dist, best = static_cast<int>(i);
      }
      EXPECT_LE(bestDistance, kPositionTolerance) << "finger at " << d.x << ", " << d.y;
      worst_ = std::max(worst_, bestDistance);
      match.push_back(best);
    }
    return match;
  }

  QuadTrackerState state_{};
  CalcParams params_{};
  CameraGeom cameras_[4]{};
  CameraSide sides_[4]{};
  double height_ = 0;
  double worst_ = 0;
};

TEST_F(QuadSolverTest, OneFingerOverTheScreenIsOneSureTouchWithItsSize) {
  for (double x = -14000; x <= 14000; x += 3500) {
    for (double y = 1500; y <= 17000; y += 2500) {
      QuadTrackerReset();
      const auto touches = Solve({{x, y, 150}});
      ASSERT_EQ(touches.size(), 1u) << x << ", " << y;
      ExpectNear(touches, {{x, y, 150}});
      EXPECT_EQ(touches[0].id, 1) << "the first id after a reset";
      // Every camera sees the finger's diameter (chord of its wedge at the centre's distance).
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(touches[0].size[c], 300, 6) << "camera " << c;
    }
  }
  RecordProperty("worst_position_error", static_cast<int>(worst_));
}

TEST_F(QuadSolverTest, UpToFourFingersComeBackWhereTheyAre) {
  const std::vector<std::vector<Disc>> scenes = {
      {{-6000, 5000, 150}, {7000, 12000, 150}},
      {{-9000, 4000, 150}, {0, 9000, 150}, {9000, 15000, 150}},
      {{-8000, 4000, 150}, {8000, 5000, 150}, {-7000, 14000, 150}, {6000, 13000, 150}},
      {{-10000, 9000, 150}, {-3000, 6000, 150}, {4000, 11000, 150}, {11000, 7000, 150}},
  };
  for (const auto& scene : scenes) {
    QuadTrackerReset();
    const auto touches = Solve(scene);
    auto match = ExpectNear(touches, scene);
    std::sort(match.begin(), match.end());
    EXPECT_EQ(std::unique(match.begin(), match.end()), match.end()) << "one touch per finger";
    // Where two fingers stand in line from a camera it sees one wider shadow for both.
    const quadscene::Frame f = quadscene::MakeFrame(kW, height_, scene);
    for (const Touch& t : touches) {
      for (int c = 0; c < 4; ++c) {
        if (f.counts[c] == scene.size()) {
          EXPECT_NEAR(t.size[c], 300, 8) << "camera " << c;
        }
      }
    }
  }
}

TEST_F(QuadSolverTest, IdsStayWithMovingFingersAndCompactWhenOneLifts) {
  std::vector<Disc> fingers = {
      {-9000, 4000, 150}, {-2000, 12000, 150}, {5000, 6000, 150}, {10000, 14000, 150}};
  auto touches = Solve(fingers);
  ASSERT_EQ(touches.size(), 4u);
  std::vector<int> idOfFinger(4);
  auto match = ExpectNear(touches, fingers);
  for (int f = 0; f < 4; ++f) idOfFinger[f] = touches[match[f]].id;
  std::vector<int> sorted = idOfFinger;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4}));

  for (int frame = 0; frame < 60; ++frame) {
    fingers[0].x += 60, fingers[0].y += 40;
    fingers[1].x -= 30, fingers[1].y -= 50;
    fingers[2].y += 70;
    fingers[3].x -= 80;
    touches = Solve(fingers);
    ASSERT_EQ(touches.size(), 4u) << "frame " << frame;
    match = ExpectNear(touches, fingers);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(touches[match[f]].id, idOfFinger[f]) << "frame " << frame;
  }

  // Finger 1 lifts: three touches in slots 0..2, each keeping its id; the motion carries on.
  fingers.erase(fingers.begin() + 1);
  idOfFinger.erase(idOfFinger.begin() + 1);
  touches = Solve(fingers);
  ASSERT_EQ(touches.size(), 3u);
  EXPECT_EQ(state_.current.liveMask, 0x7);
  match = ExpectNear(touches, fingers);
  for (int f = 0; f < 3; ++f) EXPECT_EQ(touches[match[f]].id, idOfFinger[f]);

  // A new finger gets the lowest free slot and the next id.
  fingers.push_back({0, 9000, 150});
  touches = Solve(fingers);
  ASSERT_EQ(touches.size(), 4u);
  EXPECT_EQ(touches[3].id, 5);
  ExpectNear(touches, fingers);
}

TEST_F(QuadSolverTest, ACameraWithoutShadowGivesNoTouchAndLaterTouchesNewIds) {
  ASSERT_EQ(Solve({{1000, 8000, 150}}).size(), 1u);
  quadscene::Frame f = quadscene::MakeFrame(kW, height_, {{1000, 8000, 150}});
  for (int c = 0; c < 4; ++c) {
    quadscene::Frame blind = f;
    blind.counts[c] = 0;
    EXPECT_TRUE(SolveFrame(blind).empty()) << "camera " << c;
  }
  const auto touches = Solve({{1000, 8000, 150}});
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].id, 2) << "after a frame without touches a touch starts afresh";
  QuadTrackerClear();
  EXPECT_EQ(QuadGetTouchCount(), 0);
}

TEST_F(QuadSolverTest, OnlyTheFirstFourShadowsOfACameraTakePartAndMoreThanSixNone) {
  const Disc finger{2000, 9000, 150};
  quadscene::Frame f = quadscene::MakeFrame(kW, height_, {finger});
  // Stray shadows behind the real one on camera C: ignored from the fifth on.
  for (int extra = 1; extra <= 5; ++extra) {
    f.lists[2][extra] = f.lists[2][0];
    f.lists[2][extra].angin += 400000 * extra;
    f.lists[2][extra].angout += 400000 * extra;
  }
  f.lists[2][4] = f.lists[2][0];  // a fifth copy of the real shadow would make it ambiguous
  f.counts[2] = 6;
  auto touches = SolveFrame(f);
  ASSERT_EQ(touches.size(), 1u);
  ExpectNear(touches, {finger});
  EXPECT_EQ(state_.selected.counts[2], 4);
  f.counts[2] = 7;
  EXPECT_TRUE(SolveFrame(f).empty());
  EXPECT_EQ(state_.selected.counts[2], 0);
}

TEST_F(QuadSolverTest, OneCandidateAfterTwoTouchesTakesTheNearerPredictionToSlotZero) {
  const Disc a{-6000, 6000, 150};
  const Disc b{6000, 12000, 150};
  auto touches = Solve({a, b});
  ASSERT_EQ(touches.size(), 2u);
  const auto match = ExpectNear(touches, {a, b});
  const int idB = touches[match[1]].id;
  touches = Solve({{b.x + 50, b.y, 150}});
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].id, idB);
  EXPECT_EQ(state_.current.liveMask, 1);
  EXPECT_NEAR(state_.current.touch[0].dx, 50, 10) << "motion from the previous centre";
}

TEST_F(QuadSolverTest, FarEdgeBeyondTheCoordinateRangeClampsInsteadOfWrapping) {
  SetupCameraGeometry(kW, 3.0f, cameras_, sides_, 0);  // H = 98301, past the u16 range
  height_ = cameras_[2].y;
  const auto touches = Solve({{0, 70000, 150}});
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].y, 65535) << "not 70000 mod 65536";
  EXPECT_NEAR(state_.current.touch[0].y, 70000, kPositionTolerance);
}

TEST_F(QuadSolverTest, GetTouchMirrorsAndSwapsByFlags) {
  Solve({{3000, 8000, 150}});
  const QuadTouch& t = state_.current.touch[0];
  TouchCoord c{};
  std::uint8_t id = 0;
  QuadCorner corners[4];
  std::memset(corners, 0x5A, sizeof(corners));
  ASSERT_EQ(QuadGetTouch(0, 1, &c, &id, corners), 1);
  EXPECT_EQ(c.xc, -t.x);
  EXPECT_EQ(c.wdl, t.size[0]);
  EXPECT_EQ(c.wdr, t.size[1]);
  EXPECT_EQ(corners[3].y, 0) << "corners are handed out as the solver left them";
  ASSERT_EQ(QuadGetTouch(0, 8, &c, nullptr, nullptr), 1);
  EXPECT_EQ(c.xc, -t.x);
  EXPECT_EQ(c.wdl, t.size[1]);
  ASSERT_EQ(QuadGetTouch(0, 9, &c, nullptr, nullptr), 1);
  EXPECT_EQ(c.xc, t.x);
  EXPECT_EQ(QuadGetTouch(4, 0, &c, nullptr, nullptr), 0);
}

TEST_F(QuadSolverTest, IdsWrapAndSkipLiveOnes) {
  Solve({{3000, 8000, 150}});
  state_.idCounter = 255;
  state_.current.touch[0].id = 0;
  EXPECT_EQ(QuadNextTouchId(), 1);
}

// Four wide shadows on every camera make more candidates than the table holds: the first 96 of
// the full list are kept, the rest dropped.
TEST(QuadCandidates, MoreThanTheTableHoldsKeepsTheFirst96) {
  CameraGeom cameras[4];
  CameraSide sides[4];
  SetupCameraGeometry(kW, kRatio, cameras, sides, 0);
  const quadscene::Frame f = quadscene::AdversarialFrame(false);
  QuadSelection sel{};
  for (int c = 0; c < 4; ++c) {
    sel.counts[c] = static_cast<std::uint8_t>(std::min<int>(f.counts[c], 4));
    for (int j = 0; j < sel.counts[c]; ++j)
      sel.shadows[c][j].shadow = {f.lists[c][j].angin, f.lists[c][j].angout, 0, 0};
  }
  std::vector<QuadCandidate> big1(256), big2(256);
  QuadCandidate* all = nullptr;
  const int full = BuildQuadCandidates(cameras, sel, big1.data(), big2.data(), 256, &all);
  ASSERT_GT(full, kQuadMaxCandidates) << "the scene must overflow the table";
  std::vector<QuadCandidate> t1(kQuadMaxCandidates + 1), t2(kQuadMaxCandidates + 1);
  std::memset(static_cast<void*>(&t1[kQuadMaxCandidates]), 0x77, sizeof(QuadCandidate));
  std::memset(static_cast<void*>(&t2[kQuadMaxCandidates]), 0x77, sizeof(QuadCandidate));
  QuadCandidate* kept = nullptr;
  ASSERT_EQ(BuildQuadCandidates(cameras, sel, t1.data(), t2.data(), kQuadMaxCandidates, &kept),
            kQuadMaxCandidates);
  for (int i = 0; i < kQuadMaxCandidates; ++i) {
    ASSERT_EQ(std::memcmp(&kept[i], &all[i], sizeof(QuadCandidate)), 0) << i;
  }
  EXPECT_EQ(t1[kQuadMaxCandidates].count, 0x77777777) << "nothing written past the table";
  EXPECT_EQ(t2[kQuadMaxCandidates].count, 0x77777777);
}

// The pruned combination search against the plain enumeration it replaces: same combinations,
// same order, same cut at the capacity.
TEST(QuadCombinations, PrunedSearchFindsWhatTheFullEnumerationFinds) {
  std::srand(5);
  for (int round = 0; round < 300; ++round) {
    const int restCount = 1 + std::rand() % 24;
    std::uint16_t covers[kQuadMaxCandidates];
    for (int i = 0; i < restCount; ++i) {
      std::uint16_t m = 0;
      for (int c = 0; c < 4; ++c) m |= static_cast<std::uint16_t>(1u << (4 * c + std::rand() % 4));
      covers[i] = m;
    }
    const auto uncovered = static_cast<std::uint16_t>(std::rand() & std::rand() & 0xFFFF);
    const int size = 1 + std::rand() % 4;
    const int capacity = round % 3 == 0 ? 5 : 200;
    std::vector<std::array<std::uint8_t, 4>> expect;
    int idx[4] = {0, 1, 2, 3};
    if (size <= restCount) {
      while (true) {
        std::uint16_t u = 0;
        for (int i = 0; i < size; ++i) u |= covers[idx[i]];
        if ((u & uncovered) == uncovered && static_cast<int>(expect.size()) < capacity) {
          std::array<std::uint8_t, 4> a{};
          for (int i = 0; i < size; ++i) a[i] = static_cast<std::uint8_t>(idx[i]);
          expect.push_back(a);
        }
        int i = size - 1;
        while (i >= 0 && idx[i] == restCount - size + i) --i;
        if (i < 0) break;
        ++idx[i];
        for (int j = i + 1; j < size; ++j) idx[j] = idx[j - 1] + 1;
      }
    }
    std::uint8_t out[200][kTouchSlots] = {};
    const int found = quad::FindCoveringCombinations(covers, restCount, size, uncovered, out, capacity);
    ASSERT_EQ(found, static_cast<int>(expect.size())) << "round " << round;
    for (int k = 0; k < found; ++k) {
      for (int i = 0; i < size; ++i)
        ASSERT_EQ(out[k][i], expect[k][i]) << "round " << round << " combination " << k;
    }
  }
}

TEST(QuadCandidates, ClippingAQuadrilateralByOneCorner) {
  // The unit square (scaled) cut by the line x + y = 150 through its corner (100, 100): the
  // corner goes, two vertices on the cut line take its place.
  QuadCandidate p{};
  const QuadVertex v[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const float dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int i = 0; i < 4; ++i) {
    p.vertex[i] = v[i];
    p.line[i] = {v[i].x, v[i].y, 0, 0, i, dirs[i][0], dirs[i][1]};
  }
  p.count = 4;
  const float r = std::sqrt(0.5f);
  const QuadEdgeLine cut{150, 0, 0, 2, 0, -r, r};  // from (150, 0) toward (-1, 1); the origin lies left of it
  const QuadCandidate square = p;
  ClipPolygonByEdge(p, cut, true);
  ASSERT_EQ(p.count, 5);
  const QuadVertex expect[5] = {{0, 0}, {100, 0}, {100, 50}, {50, 100}, {0, 100}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(p.vertex[i].x, expect[i].x, 1) << i;
    EXPECT_NEAR(p.vertex[i].y, expect[i].y, 1) << i;
  }
  EXPECT_EQ(p.line[2].camera, 2) << "the first new vertex carries the cut line";
  EXPECT_EQ(p.line[3].edgeCode, 2) << "the second continues the edge that left the cut run";
  QuadCandidate corner = square;
  ClipPolygonByEdge(corner, cut, false);
  ASSERT_EQ(corner.count, 3) << "the other side keeps only the corner";
  EXPECT_EQ(corner.vertex[0].x, 100);
  EXPECT_EQ(corner.vertex[0].y, 100);
  const QuadEdgeLine far{1000, 0, 0, 2, 0, 0, 1};
  ClipPolygonByEdge(p, far, false);
  EXPECT_EQ(p.count, 0);
}

// Edges that run all but parallel cross far beyond 32 bits: the crossing converts as the
// conversion instruction does, and clipping and centring such a polygon stay defined.
TEST(QuadCandidates, CrossingsBeyondThirtyTwoBitsGiveTheIndefiniteInteger) {
  QuadVertex v{};
  const float c = std::cos(0.001f);
  const float s = std::sin(0.001f);
  // Directions 0.001 rad apart from two points 30000 apart: they meet some 3e7 away; from 3e4
  // times as far apart, about 1e12 away.
  ASSERT_EQ(IntersectLines(0, 0, 1, 0, 0, 30000, c, -s, &v), 1);
  EXPECT_NEAR(v.x, 3e7, 1e5);
  ASSERT_EQ(IntersectLines(0, 0, 1, 0, 0, 1e9f, c, -s, &v), 1);
  EXPECT_EQ(v.x, INT32_MIN);

  CameraGeom cameras[4];
  CameraSide sides[4];
  SetupCameraGeometry(32767, 0.5625f, cameras, sides, 0);
  QuadCandidate p{};
  p.count = 4;
  const QuadVertex far[4] = {
      {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}};
  for (int i = 0; i < 4; ++i) p.vertex[i] = far[i], p.line[i] = {far[i].x, far[i].y, 0, 0, i, 1, 0};
  DualTrackedShadow selected[4][4] = {};
  for (int c2 = 0; c2 < 4; ++c2) p.shadow[c2] = 1, selected[c2][0].shadow = {INT32_MIN, INT32_MAX, 0, 800};
  QuadCandidateResult result{};
  ASSERT_TRUE(PolygonCentroidSize(p, cameras, selected, result));
  EXPECT_EQ(result.x, 0);  // (2 x INT32_MIN + 2 x INT32_MAX) / 4 = -2 / 4, rounded toward zero
  // Its sides against a camera's edge line: differences of any two positions wrap, so this is
  // defined whatever it keeps (the sanitizer build checks that).
  ClipPolygonByEdge(p, {cameras[0].x, cameras[0].y, 0, 0, 0, 0.6f, 0.8f}, true);
  EXPECT_LE(p.count, 6);
}

}  // namespace
