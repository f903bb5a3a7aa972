// The engine against the simulated sensor's scene: fingers placed in front of the cameras cast
// shadows into rendered camera lines through the sensor's own geometry and lens, and the engine
// must find them where they are.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "engine/calc_main.h"
#include "engine/calc_support.h"
#include "engine/dual_tracker.h"
#include "engine_test_support.h"
#include "plat/clock.h"
#include "sim/line_renderer.h"
#include "sim/model_table.h"
#include "sim/optics.h"
#include "sim/settings.h"
#include "win/time.h"

namespace {

struct Spot {
  double x;
  double y;
};

// One model's sensor and the engine records of a device that opened it.
class SceneRig {
 public:
  SceneRig(int model, int calcType, sim::ShadowMode mode)
      : model_(sim::modelInfo(model)),
        settings_(sim::powerOnSettings(model_)),
        config_(MakeConfig(model, mode)),
        renderer_(model_, settings_, config_),
        spec_(enginetest::ModelSpec(model)),
        params_(enginetest::ModelParams(model)),
        calcType_(calcType) {
    sim::Noise noise(7);
    for (int c = 0; c < model_.cameras; ++c) {
      ref_[c] = renderer_.reference(c, noise);
      live_[c] = ref_[c];
      livePtr_[c] = live_[c].data();
      refPtr_[c] = ref_[c].data();
    }
    enginetest::ConvertAllLenses(params_, work_);
    work_.eEdgeLogic = spec_.cameraDistance == kNoCameraDistance ? 1 : 2;
    DualTrackerSetState(&tracker_);
    DualTrackerSetGeometry(spec_.cameraDistance, &params_);
    DualTrackerReset();
  }

  // One 10 ms frame with the fingers (radius r) where they are; returns CalcTouchMain's code.
  int Frame(const std::vector<Spot>& spots, double radius = 150, long advanceMs = 10) {
    plat::clock().advance(plat::millis(static_cast<std::uint64_t>(advanceMs)));
    std::vector<sim::FingerAt> fingers;
    for (const Spot& s : spots) fingers.push_back({s.x, s.y, radius});
    const double w = model_.cameraDistance;
    const double h = std::trunc(w * static_cast<double>(model_.verticalRatio));
    sim::Noise noise(11);
    for (int c = 0; c < model_.cameras; ++c) {
      const auto spans = sim::shadowSpans(c, w, h, settings_.cameras[c].lens, model_.pixels, fingers);
      live_[c] = renderer_.live(c, spans, noise);
      livePtr_[c] = live_[c].data();
    }
    std::memset(&result_, 0, sizeof(result_));
    ApplyCalcType(calcType_, result_.csts);
    return CalcTouchMain(spec_, livePtr_, refPtr_, params_, nullptr, nullptr, work_, result_);
  }

  const CalcResult& result() const { return result_; }
  CalcParams& params() { return params_; }
  // The camera's lens floats as the setters change them, with the fixed-point lens made anew.
  void ChangeLens(int camera, const std::function<void(CamCalcParams&)>& change) {
    change(params_.cam[camera]);
    ConvertLensParams(params_.cam[camera], work_.lens[camera]);
  }

 private:
  static sim::SensorConfig MakeConfig(int model, sim::ShadowMode mode) {
    sim::SensorConfig c;
    c.model = model;
    c.shadowMode = mode;
    return c;
  }

  const sim::ModelInfo& model_;
  sim::SensorSettings settings_;
  sim::SensorConfig config_;
  sim::LineRenderer renderer_;
  SensorSpec spec_;
  CalcParams params_;
  CalcWork work_{};
  CalcResult result_{};
  DualTrackerState tracker_{};
  int calcType_;
  std::vector<std::uint8_t> live_[4];
  std::vector<std::uint8_t> ref_[4];
  const std::uint8_t* livePtr_[4] = {};
  const std::uint8_t* refPtr_[4] = {};
};

struct Case {
  int model;
  int calcType;
  sim::ShadowMode mode;
  double positionTolerance;  // raw units
  double widthTolerance;
  const char* name;
  std::uint32_t orient = 0;  // single touch: which shadow edge stands for the touch
};

class OneFinger : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { plat::clock().setMode(plat::ClockMode::Virtual); }
};

// Exact mode draws edges the level crossing recovers to a few hundredths of a pixel; what is
// left is the fixed-point lens itself: its Q22 scale is truncated (4862 for 4862.96, 2e-4 short),
// up to 1.4e-4 rad at the ends of the lens, about 2.5e-4 of the distance to the camera. Measured
// worst cases: model 4 up to y 40000, 11 units (2 near the cameras, 6 where a ray runs almost
// along the camera edge); model 8 up to y 16000, 6 units; widths within 3 of the diameter.
// Physical mode draws pixel coverage: the crossing at (3 x depth + hlvl) / 4 lies inside the
// soft edge, so positions move by up to 14 units and widths read up to 71 narrow.
const Case kCases[] = {
    {4, kCalcTypeDual, sim::ShadowMode::Exact, 12, 5, "model4_dual_exact"},
    {4, kCalcTypeSingle, sim::ShadowMode::Exact, 12, 5, "model4_single_exact"},
    {4, kCalcTypeSingle, sim::ShadowMode::Exact, 12, 5, "model4_single_edges_exact", 1},
    {8, kCalcTypeDual, sim::ShadowMode::Exact, 7, 5, "model8_dual_exact"},
    {4, kCalcTypeDual, sim::ShadowMode::Physical, 20, 80, "model4_dual_physical"},
};

TEST_P(OneFinger, FoundWhereItIsOverTheArea) {
  const Case& c = GetParam();
  SceneRig rig(c.model, c.calcType, c.mode);
  rig.params().orient = c.orient;
  const double yFar = c.model == 8 ? 16000 : 40000;
  double worstPosition = 0;
  double worstWidth = 0;
  for (double y = 3000; y <= yFar; y += (yFar - 3000) / 4) {
    for (double x = -12000; x <= 12000; x += 4000) {
      // A few frames at each place so the smoothing settles on it.
      for (int k = 0; k < 5; ++k) ASSERT_EQ(rig.Frame({{x, y}}), 0) << x << "," << y;
      const CalcResult& r = rig.result();
      EXPECT_EQ(r.scnt, 0);
      EXPECT_EQ(r.csts & kCstsTouchValid, kCstsTouchValid);
      const double err = std::max({std::fabs(r.rawcoord[0].xc - x), std::fabs(r.rawcoord[0].yc - y),
                                   std::fabs(r.coord[0].xc - x), std::fabs(r.coord[0].yc - y)});
      worstPosition = std::max(worstPosition, err);
      worstWidth =
          std::max({worstWidth, std::fabs(r.rawcoord[0].wdl - 300.0), std::fabs(r.rawcoord[0].wdr - 300.0)});
    }
  }
  EXPECT_LT(worstPosition, c.positionTolerance);
  EXPECT_LT(worstWidth, c.widthTolerance);
  RecordProperty("worst_position", static_cast<int>(std::ceil(worstPosition)));
  RecordProperty("worst_width", static_cast<int>(std::ceil(worstWidth)));
}

INSTANTIATE_TEST_SUITE_P(Scene, OneFinger, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

class SceneTracking : public ::testing::Test {
 protected:
  void SetUp() override { plat::clock().setMode(plat::ClockMode::Virtual); }
};

TEST_F(SceneTracking, TwoFingersMovingKeepTheirIds) {
  for (int model : {4, 8}) {
    SceneRig rig(model, kCalcTypeDual, sim::ShadowMode::Exact);
    const double y0 = model == 8 ? 8000 : 12000;
    ASSERT_EQ(rig.Frame({{-9000, y0}, {7000, y0 + 4000}}), 0);
    const CalcResult& r = rig.result();
    ASSERT_EQ(r.scnt, 1) << model;  // two touches
    const int leftSlot = r.rawcoord[0].xc < r.rawcoord[1].xc ? 0 : 1;
    const std::uint8_t leftId = r.touch_id[leftSlot];
    const std::uint8_t rightId = r.touch_id[1 - leftSlot];
    EXPECT_NE(leftId, rightId);
    for (int step = 1; step <= 50; ++step) {
      const Spot a{-9000.0 + 60 * step, y0 + 20 * step};
      const Spot b{7000.0 - 40 * step, y0 + 4000 - 30 * step};
      ASSERT_EQ(rig.Frame({a, b}), 0) << step;
      ASSERT_EQ(r.scnt, 1) << step;
      for (int slot = 0; slot < 2; ++slot) {
        const TouchCoord& t = r.rawcoord[slot];
        const bool isLeft = t.xc < 0;
        const Spot& truth = isLeft ? a : b;
        EXPECT_EQ(r.touch_id[slot], isLeft ? leftId : rightId) << model << " step " << step;
        EXPECT_NEAR(t.xc, truth.x, 4) << model << " step " << step;
        EXPECT_NEAR(t.yc, truth.y, 4) << model << " step " << step;
        EXPECT_NEAR(t.wdl, 300, 6);
      }
    }
  }
}

TEST_F(SceneTracking, SecondFingerStaysWithItsIdAndHistoryWhenTheFirstLifts) {
  SceneRig rig(4, kCalcTypeDual, sim::ShadowMode::Exact);
  for (int k = 0; k < 5; ++k) ASSERT_EQ(rig.Frame({{-9000, 12000}, {7000, 20000}}), 0);
  const CalcResult& r = rig.result();
  const int stayingSlot = r.rawcoord[0].xc > 0 ? 0 : 1;
  const std::uint8_t stayingId = r.touch_id[stayingSlot];
  ASSERT_EQ(rig.Frame({{7000, 20000}}), 0);
  EXPECT_EQ(r.scnt, 0);
  EXPECT_EQ(r.touch_id[0], stayingId);
  // The smoothing history came along: the average holds at the finger, not a fresh start.
  EXPECT_NEAR(r.coord[0].xc, 7000, 4);
  EXPECT_NEAR(r.coord[0].yc, 20000, 4);
}

TEST_F(SceneTracking, LiftOfUpTo3000MsKeepsTheIdLongerGivesANewOne) {
  for (int gap : {3000, 3001}) {
    SceneRig rig(4, kCalcTypeDual, sim::ShadowMode::Exact);
    ASSERT_EQ(rig.Frame({{1000, 15000}}), 0);
    const std::uint8_t id = rig.result().touch_id[0];
    EXPECT_EQ(id, 1);
    // Frames without a finger every 10 ms, then the finger is back `gap` ms after its last frame.
    const long touched = RuntimeClockMs();
    while (RuntimeClockMs() + 10 < touched + gap) EXPECT_NE(rig.Frame({}), 0);
    ASSERT_EQ(rig.Frame({{1100, 15050}}, 150, touched + gap - RuntimeClockMs()), 0);
    EXPECT_EQ(rig.result().touch_id[0], gap <= 3000 ? id : id + 1) << gap;
  }
}

}  // namespace

namespace {

TEST_F(SceneTracking, ShadowCutByTheWindowIsRebuiltFromTheOtherCamera) {
  // Camera R's window starts at -0.026 rad: fingers at x 16800 and beyond stand across its end,
  // so R sees part of their shadow only. The lost edge comes back from L's view of the finger.
  SceneRig rig(4, kCalcTypeDual, sim::ShadowMode::Exact);
  for (double x : {16800.0, 16900.0, 17000.0}) {
    for (int k = 0; k < 3; ++k) ASSERT_EQ(rig.Frame({{x, 20000}}), 0) << x;
    const CalcResult& r = rig.result();
    EXPECT_NE(r.peak[0][0].partial_flg, 0) << x;
    EXPECT_NEAR(r.rawcoord[0].xc, x, 10) << x;  // measured 8
    EXPECT_NEAR(r.rawcoord[0].yc, 20000, 10) << x;
    EXPECT_NEAR(r.rawcoord[0].wdr, 300, 10) << x;  // measured 292
    EXPECT_NEAR(r.rawcoord[0].wdl, 300, 3) << x;
  }
}

// A parameter file with the sensor's own lens but an angle offset of 1000 rad for camera R, or a
// sensor that answers a NaN coefficient for camera L: the edge angles lie anywhere (the fixed-point
// form of such a value is the indefinite integer), every step of the single-touch and two-camera
// calculations stays defined, and with the sensor's lens back the finger is found where it is.
TEST_F(SceneTracking, ALensNoCameraHasKeepsEveryStepDefined) {
  for (const int type : {kCalcTypeSingle, kCalcTypeDual}) {
    SCOPED_TRACE(type);
    SceneRig rig(4, type, sim::ShadowMode::Exact);
    const CamCalcParams right = rig.params().cam[0];
    const CamCalcParams left = rig.params().cam[1];
    rig.ChangeLens(0, [](CamCalcParams& c) { c.phy0 = 1000.0f; });
    rig.ChangeLens(1, [](CamCalcParams& c) { c.a[0] = std::numeric_limits<float>::quiet_NaN(); });
    for (int step = 0; step < 40; ++step) {
      // One finger, then two, where each camera's shadows lie side by side or one behind the other.
      const std::vector<Spot> spots =
          step < 20 ? std::vector<Spot>{{-8000.0 + 400 * step, 15000}}
                    : std::vector<Spot>{{-6000, 9000}, {6000.0 - 300 * (step - 20), 25000}};
      rig.Frame(spots);
      const CalcResult& r = rig.result();
      if ((r.csts & kCstsTouchValid) != 0) {
        EXPECT_LE(r.scnt, 2);
      }
    }
    rig.ChangeLens(0, [&](CamCalcParams& c) { c = right; });
    rig.ChangeLens(1, [&](CamCalcParams& c) { c = left; });
    for (int k = 0; k < 5; ++k) rig.Frame({{3000, 20000}});
    EXPECT_NEAR(rig.result().coord[0].xc, 3000, 12);
    EXPECT_NEAR(rig.result().coord[0].yc, 20000, 12);
  }
}

}  // namespace
