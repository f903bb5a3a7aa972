// The scope step of the four-camera sensor on the simulated sensor: the scope ends and the peak
// segments come out where the sensor's geometry puts its alignment lights.
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "sim/model_table.h"
#include "sim/optics.h"
#include "tools/lt_adjust_progress_dlg.h"
#include "tuning/wizard_texts.h"
#include "wizard_road_fixture.h"

namespace {

using e2e::WizardRoad;
namespace wiz = res::tuning_wiz;

constexpr double kHalfPi = std::numbers::pi / 2;

// Where the sensor's geometry puts a camera's scope ends and the far corner: its first pixel
// looks along one edge, its last along the other (0 and pi/2 in lens angles), the far corner lies
// on the diagonal.
struct ExpectedScope {
  double first, last, peak;
};

ExpectedScope FromScene(int camera) {
  const sim::ModelInfo& model = sim::modelInfo(8);
  const sim::LensDefaults& lens = model.lens[static_cast<std::size_t>(camera)];
  const double width = model.cameraDistance;
  const double height = std::trunc(static_cast<float>(model.cameraDistance) * model.verticalRatio);
  const double atZero = sim::lensPixel(lens, 0.0, model.pixels);
  const double atHalfPi = sim::lensPixel(lens, kHalfPi, model.pixels);
  const double corner = sim::lensPixel(lens, std::atan2(width, height), model.pixels);
  return {std::min(atZero, atHalfPi), std::max(atZero, atHalfPi), corner};
}

class WizardScope : public WizardRoad {
 protected:
  void SetUp() override { writeSettings("[MANAGE]\r\nExpertMode=1\r\n"); }

  // A four-camera sensor whose light lines bend at the far corner, where its geometry puts it.
  sim::Sensor& attachQuad() {
    return attach(8, [](sim::SensorConfig& config) {
      const int segmentWidth = sim::modelInfo(8).segmentWidth;
      for (int camera = 0; camera < 4; ++camera)
        config.lightLines[static_cast<std::size_t>(camera)].peakseg =
            static_cast<int>(FromScene(camera).peak) / segmentWidth;
    });
  }
};

// The peak segment each camera's light-line command ('A') carried last before the light lines
// were initialised again.
std::array<int, 4> PeakSegmentsSentBeforeInitialisation(sim::Sensor& sensor) {
  std::array<int, 4> segments{-1, -1, -1, -1};
  const auto packets = sensor.traffic().sentPackets();
  std::size_t end = packets.size();
  while (end > 0 && !(packets[end - 1][0] == 4 && packets[end - 1][1] == 0)) --end;
  for (std::size_t i = 0; i + 1 < end; ++i)
    if (packets[i][0] == 'A' && packets[i][1] >= 1 && packets[i][1] <= 4)
      segments[packets[i][1] - 1u] = packets[i][2];
  return segments;
}

TEST_F(WizardScope, FourCameraScopeEndsAndPeakSegmentsFollowTheSensorsGeometry) {
  sim::Sensor& sensor = attachQuad();
  startConnected();
  press(wiz::kAdjustScope);
  EXPECT_EQ(text(wiz::kMessageBox), u"Camera scopes and orientations adjusted.");
  EXPECT_TRUE(visible(wiz::kCheckMarkScope));
  EXPECT_FALSE(wizard()->IsBusy());
  EXPECT_TRUE(IsWindowEnabled(window()));
  const int segmentWidth = sim::modelInfo(8).segmentWidth;
  const sim::SensorSettings settings = sensor.settings();
  const std::array<int, 4> sentSegments = PeakSegmentsSentBeforeInitialisation(sensor);
  for (int camera = 0; camera < 4; ++camera) {
    SCOPED_TRACE(camera);
    const ExpectedScope expected = FromScene(camera);
    const auto& found = wizard()->ScopeResultOf(camera);
    EXPECT_NEAR(found.first, expected.first, 2.0);
    EXPECT_NEAR(found.last, expected.last, 2.0);
    EXPECT_NEAR(found.peak, expected.peak, 2.0);
    const sim::CameraSettings& written = settings.cameras[static_cast<std::size_t>(camera)];
    EXPECT_EQ(written.first, found.first);
    EXPECT_EQ(written.last, found.last);
    EXPECT_EQ(sentSegments[static_cast<std::size_t>(camera)], found.peak / segmentWidth);
    EXPECT_EQ(written.peakseg, static_cast<int>(expected.peak) / segmentWidth);
  }
  // The pattern is back to the light lines, and camera lines stream again.
  EXPECT_EQ(settings.lightPattern, 0);
  EXPECT_EQ(sensor.captureMode(), 3);
  pass(500);
  ASSERT_TRUE(session_.captureToFile(
      window(), testkit::Session::artifactDir() / "tuning_wizard_windowed_after_scope.png", true));
}

struct ScopeFailure {
  const char* name;
  // Prepares the sensor or the device just before the step; may arm a fault for later.
  std::function<void(sim::Sensor&, CTouchDevBase&, std::unique_ptr<e2e::ActWhen>&)> prepare;
  std::u16string text;
};

TEST_F(WizardScope, FourCameraFailuresShowTheirTextsAndLeaveTheCheckMarkHidden) {
  const ScopeFailure cases[] = {
      {"images stop",
       [](sim::Sensor& s, CTouchDevBase&, std::unique_ptr<e2e::ActWhen>& later) {
         later = std::make_unique<e2e::ActWhen>([&s] { return s.settings().lightPattern == 3; },
                                                [&s] { s.faults().noFrames = true; });
       },
       u"Failed to get data from the device in time."},
      // Camera R's image never gets as bright as the row search's level.
      {"too dark",
       [](sim::Sensor& s, CTouchDevBase&, std::unique_ptr<e2e::ActWhen>&) {
         s.faults().sampleCeiling = {90, 255, 255, 255};
       },
       u"Level too low to detect the corners."},
      // Camera R's dark rows read as bright as the row search's level: its band fills the window.
      {"too bright",
       [](sim::Sensor& s, CTouchDevBase&, std::unique_ptr<e2e::ActWhen>&) {
         s.faults().sampleShift = {120, 0, 0, 0};
       },
       u"Too bright to detect the corners."},
      // Camera R's light band passes the row search's level but never the edge search's.
      {"no corner",
       [](sim::Sensor& s, CTouchDevBase&, std::unique_ptr<e2e::ActWhen>&) {
         s.faults().sampleCeiling = {140, 255, 255, 255};
       },
       u"Failed to detect the corner positions."},
      // Camera R Low's lens is 0.1 rad off what its geometry says: R and L are corrected first.
      {"angle",
       [](sim::Sensor&, CTouchDevBase& device, std::unique_ptr<e2e::ActWhen>&) {
         float lens[10];
         device.GetLensParams(2, lens);
         lens[3] += 0.1f;
         device.SetLensParams(2, lens, 1);
       },
       u"Failed to compensate camera angle at R Low."},
  };
  for (const ScopeFailure& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    sim::Sensor& sensor = attachQuad();
    startConnected();
    std::unique_ptr<e2e::ActWhen> later;
    c.prepare(sensor, *wizard()->Device(), later);
    const sim::SensorSettings before = sensor.settings();
    const DWORD started = timeGetTime();
    press(wiz::kAdjustScope);
    EXPECT_EQ(text(wiz::kMessageBox), c.text);
    EXPECT_FALSE(visible(wiz::kCheckMarkScope));
    EXPECT_FALSE(wizard()->IsBusy());
    EXPECT_TRUE(IsWindowEnabled(window()));
    EXPECT_EQ(sensor.settings().lightPattern, 0);
    if (c.text.starts_with(u"Failed to get data")) {
      EXPECT_GE(timeGetTime() - started, 10000u);
    }
    if (!c.text.starts_with(u"Failed to compensate")) {
      // Found nothing: no camera's scope was written.
      const sim::SensorSettings after = sensor.settings();
      for (int camera = 0; camera < 4; ++camera) {
        const auto& was = before.cameras[static_cast<std::size_t>(camera)];
        const auto& is = after.cameras[static_cast<std::size_t>(camera)];
        EXPECT_EQ(is.first, was.first) << camera;
        EXPECT_EQ(is.last, was.last) << camera;
        EXPECT_EQ(is.peakseg, was.peakseg) << camera;
      }
    }
    if (c.text.ends_with(u"at R Low.")) {
      float lens[10];
      for (int camera : {0, 1}) {
        wizard()->Device()->GetLensParams(camera, lens);
        EXPECT_NEAR(lens[3], sim::modelInfo(8).lens[static_cast<std::size_t>(camera)].phy0, 0.01) << camera;
      }
    }
  }
}

TEST_F(WizardScope, AnOrientationUpToFiveDegreesOffEitherWayIsCorrectedAndBeyondItFails) {
  // Camera R's lens told an angle offset the sensor's geometry does not have: every angle the step
  // measures through it is off by that much, give or take the pixel rounding of the scope's ends
  // (a few thousandths of a radian): 0.007 rad either side of the limit is clear of it.
  constexpr double kLimit = 0.08726646;  // 5 degrees
  for (double off : {kLimit - 0.007, -(kLimit - 0.007), kLimit + 0.007, -(kLimit + 0.007)}) {
    SCOPED_TRACE(off);
    restart();
    attachQuad();
    startConnected();
    const double truePhy0 = sim::modelInfo(8).lens[0].phy0;
    float lens[10];
    wizard()->Device()->GetLensParams(0, lens);
    lens[3] = static_cast<float>(truePhy0 + off);
    wizard()->Device()->SetLensParams(0, lens, 1);
    press(wiz::kAdjustScope);
    wizard()->Device()->GetLensParams(0, lens);
    if (std::fabs(off) < kLimit) {
      EXPECT_EQ(text(wiz::kMessageBox), u"Camera scopes and orientations adjusted.");
      EXPECT_TRUE(visible(wiz::kCheckMarkScope));
      EXPECT_NEAR(lens[3], truePhy0, 0.01);
    } else {
      EXPECT_EQ(text(wiz::kMessageBox), u"Failed to compensate camera angle at R.");
      EXPECT_FALSE(visible(wiz::kCheckMarkScope));
      EXPECT_FLOAT_EQ(lens[3], static_cast<float>(truePhy0 + off));
    }
  }
}

TEST_F(WizardScope, UnpluggingDuringTheCaptureOrTheLightLinesDisconnects) {
  struct Stage {
    const char* name;
    std::function<bool(sim::Sensor&)> reached;
  };
  const Stage stages[] = {
      {"second capture pass", [](sim::Sensor& s) { return s.settings().lightPattern == 9; }},
      {"light-line progress",
       [this](sim::Sensor&) { return session_.findObject<CLtAdjustProgressDlg>() != nullptr; }},
  };
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.name);
    restart();
    sim::Sensor& sensor = attachQuad();
    startConnected();
    e2e::ActWhen unplugging([&] { return wizard()->IsBusy() && stage.reached(sensor); },
                            [&] { sensor.faults().unplugged = true; });
    press(wiz::kAdjustScope);
    ASSERT_TRUE(unplugging.fired());
    ASSERT_TRUE(wait([&] { return wizard()->Device() == nullptr; }, 5000));
    EXPECT_EQ(text(wiz::kStatusLabel), u"Disconnected");
    EXPECT_EQ(text(wiz::kMessageBox), u"");
    EXPECT_FALSE(visible(wiz::kCheckMarkScope));
    EXPECT_EQ(wizard()->WaveView(1), nullptr);
    EXPECT_FALSE(wizard()->IsBusy());
    EXPECT_TRUE(IsWindowEnabled(window()));
  }
}

}  // namespace
