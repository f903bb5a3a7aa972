// The four-camera calculation (calculation type 8, model 8) against the simulated sensor's scene:
// fingers cast shadows into the four rendered camera lines through the sensor's geometry and
// lenses, and CalcTouchMain must report them where they are, with steady ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/calc_main.h"
#include "engine/calc_support.h"
#include "engine/camera_geometry.h"
#include "engine/quad_tracker.h"
#include "engine_test_support.h"
#include "plat/clock.h"
#include "sim/line_renderer.h"
#include "sim/model_table.h"
#include "sim/optics.h"
#include "sim/settings.h"

namespace {

struct Spot {
  double x;
  double y;
};

// Measured over the scenes below (exact shadow mode, model 8): positions within 21 raw units of
// the finger for one finger and 24 for four moving ones (the centre is the mean of the clipped
// polygon's corners, not its centroid, and the lens is fixed point); widths within 2 of the
// 300 diameter.
constexpr double kPosition = 35;
constexpr double kWidth = 8;

class QuadScene : public ::testing::Test {
 protected:
  QuadScene()
      : model_(sim::modelInfo(8)),
        settings_(sim::powerOnSettings(model_)),
        renderer_(model_, settings_, config_),
        spec_(enginetest::ModelSpec(8)),
        params_(enginetest::ModelParams(8)) {}

  void SetUp() override {
    plat::clock().setMode(plat::ClockMode::Virtual);
    sim::Noise noise(7);
    for (int c = 0; c < 4; ++c) {
      ref_[c] = renderer_.reference(c, noise);
      refPtr_[c] = ref_[c].data();
    }
    enginetest::ConvertAllLenses(params_, work_);
    work_.eEdgeLogic = 1;  // the model gives no camera distance of its own
    SetupCameraGeometry(spec_.cameraDistance, model_.verticalRatio, cameras_, sides_, 0);
    QuadTrackerSetState(&tracker_);
    QuadTrackerSetGeometry(spec_.cameraDistance, &params_);
    QuadTrackerReset();
  }

  // One 10 ms frame; `blind` names a camera whose line shows no shadow.
  int Frame(const std::vector<Spot>& spots, int blind = -1) {
    plat::clock().advance(plat::millis(10));
    std::vector<sim::FingerAt> fingers;
    for (const Spot& s : spots) fingers.push_back({s.x, s.y, 150});
    sim::Noise noise(11);
    for (int c = 0; c < 4; ++c) {
      const auto spans = c == blind ? std::vector<sim::ShadowSpan>{}
                                    : sim::shadowSpans(c, model_.cameraDistance, cameras_[2].y,
                                                       settings_.cameras[c].lens, model_.pixels, fingers);
      live_[c] = renderer_.live(c, spans, noise);
      livePtr_[c] = live_[c].data();
    }
    std::memset(&result_, 0, sizeof(result_));
    ApplyCalcType(kCalcTypeQuad, result_.csts);
    return CalcTouchMain(spec_, livePtr_, refPtr_, params_, cameras_, sides_, work_, result_);
  }

  int Count() const { return (result_.csts & kCstsTouchValid) != 0 ? result_.scnt + 1 : 0; }

  // The raw touch of each spot (its index), asserting the position figure.
  std::vector<int> Match(const std::vector<Spot>& spots) {
    EXPECT_EQ(Count(), static_cast<int>(spots.size()));
    std::vector<int> out;
    for (const Spot& s : spots) {
      int best = -1;
      double bestDistance = 1e18;
      for (int i = 0; i < Count(); ++i) {
        const double d = std::hypot(result_.rawcoord[i].xc - s.x, result_.rawcoord[i].yc - s.y);
        if (d < bestDistance) bestDistance = d, best = i;
      }
      EXPECT_LE(bestDistance, kPosition) << s.x << ", " << s.y;
      worstPosition_ = std::max(worstPosition_, bestDistance);
      out.push_back(best);
    }
    return out;
  }

  const sim::ModelInfo& model_;
  sim::SensorSettings settings_;
  sim::SensorConfig config_;  // model 8, exact shadows, no noise
  sim::LineRenderer renderer_;
  SensorSpec spec_;
  CalcParams params_;
  CalcWork work_{};
  CalcResult result_{};
  QuadTrackerState tracker_{};
  CameraGeom cameras_[4]{};
  CameraSide sides_[4]{};
  std::vector<std::uint8_t> live_[4];
  std::vector<std::uint8_t> ref_[4];
  const std::uint8_t* livePtr_[4] = {};
  const std::uint8_t* refPtr_[4] = {};
  double worstPosition_ = 0;
};

TEST_F(QuadScene, OneFingerOverTheScreen) {
  double worstWidth = 0;
  for (double y = 2500; y <= 16000; y += 3375) {
    for (double x = -13000; x <= 13000; x += 6500) {
      for (int k = 0; k < 3; ++k) ASSERT_EQ(Frame({{x, y}}), 0) << x << ", " << y;
      Match({{x, y}});
      EXPECT_EQ(result_.touch_id[0], 1) << "one finger keeps its first id";
      EXPECT_NEAR(result_.rawcoord[0].wdl, 300, kWidth);
      EXPECT_NEAR(result_.rawcoord[0].wdr, 300, kWidth);
      worstWidth = std::max(
          {worstWidth, std::abs(result_.rawcoord[0].wdl - 300.0), std::abs(result_.rawcoord[0].wdr - 300.0)});
      EXPECT_NEAR(result_.coord[0].xc, result_.rawcoord[0].xc, kPosition) << "smoothed on its own filter";
      EXPECT_EQ(work_.quadCount[2], 1);
      EXPECT_EQ(result_.scntCam[3], 1);
    }
  }
  RecordProperty("worst_position", static_cast<int>(worstPosition_));
  RecordProperty("worst_width", static_cast<int>(worstWidth));
}

TEST_F(QuadScene, FourFingersMovingKeepTheirIdsAndCompactWhenOneLifts) {
  std::vector<Spot> spots = {{-9000, 4000}, {-2000, 12000}, {5000, 6000}, {10000, 14000}};
  ASSERT_EQ(Frame(spots), 0);
  auto match = Match(spots);
  std::vector<int> ids;
  for (int f = 0; f < 4; ++f) ids.push_back(result_.touch_id[match[f]]);
  for (int frame = 0; frame < 40; ++frame) {
    spots[0].x += 50, spots[1].y -= 60, spots[2].x -= 40, spots[3].y -= 30;
    ASSERT_EQ(Frame(spots), 0) << frame;
    match = Match(spots);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(result_.touch_id[match[f]], ids[f]) << "frame " << frame;
  }
  spots.erase(spots.begin() + 2);
  ids.erase(ids.begin() + 2);
  ASSERT_EQ(Frame(spots), 0);
  EXPECT_EQ(Count(), 3);
  match = Match(spots);
  for (int f = 0; f < 3; ++f) EXPECT_EQ(result_.touch_id[match[f]], ids[f]);
  // Each touch kept the filter that smoothed it: the smoothed point stays on its own finger.
  for (int f = 0; f < 3; ++f) {
    EXPECT_NEAR(result_.coord[match[f]].xc, spots[f].x, kPosition + 60);
    EXPECT_NEAR(result_.coord[match[f]].yc, spots[f].y, kPosition + 60);
  }
  RecordProperty("worst_position", static_cast<int>(worstPosition_));
}

TEST_F(QuadScene, ACameraThatSeesNoShadowGivesNoTouch) {
  ASSERT_EQ(Frame({{1000, 9000}}), 0);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(Frame({{1000, 9000}}, c), 1) << "camera " << c;
    EXPECT_EQ(result_.csts & kCstsTouchValid, 0u);
    EXPECT_EQ(QuadGetTouchCount(), 0);
  }
  ASSERT_EQ(Frame({{1000, 9000}}), 0);
  EXPECT_NE(result_.touch_id[0], 1) << "after a frame without touches the touch starts afresh";
}

TEST_F(QuadScene, NoFingerClearsTheTrackerAndTheFilters) {
  ASSERT_EQ(Frame({{-4000, 7000}, {6000, 11000}}), 0);
  EXPECT_EQ(QuadGetTouchCount(), 2);
  EXPECT_NE(Frame({}), 0);
  EXPECT_EQ(QuadGetTouchCount(), 0);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(work_.quadCount[c], 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(work_.filter[k].j_csts & 1u, 0u);
}

// A parameter file with the sensor's own lens but an angle offset of 1000 rad for camera R (whose
// fixed-point form is the indefinite integer), or a sensor that answers a NaN coefficient for
// camera L: the edge angles lie anywhere, every step of the calculation stays defined, and with
// the sensor's lens back the fingers are found where they are.
TEST_F(QuadScene, ALensNoCameraHasKeepsEveryStepDefined) {
  params_.cam[0].phy0 = 1000.0f;
  params_.cam[1].a[0] = std::numeric_limits<float>::quiet_NaN();
  enginetest::ConvertAllLenses(params_, work_);
  ASSERT_EQ(work_.lens[0].offset, INT32_MIN);
  ASSERT_EQ(work_.lens[1].a[0], INT32_MIN);
  for (int step = 0; step < 40; ++step) {
    Frame({{-6000.0 + 300 * step, 6000}, {5000, 4000.0 + 200 * step}, {0, 12000}});
    EXPECT_LE(Count(), 4);
  }
  params_ = enginetest::ModelParams(8);
  enginetest::ConvertAllLenses(params_, work_);
  for (int k = 0; k < 3; ++k) Frame({{2000, 9000}});
  Match({{2000, 9000}});
}

}  // namespace
