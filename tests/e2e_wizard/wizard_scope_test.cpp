// The scope step of the four-camera sensor on the simulated sensor: the scope ends and the peak
// segments come out where the sensor's geometry puts its alignment lights.
#include <array>
#include <cmath>
#include <numbers>

#include "sim/model_table.h"
#include "sim/optics.h"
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
}

}  // namespace
