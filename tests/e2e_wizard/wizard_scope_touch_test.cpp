// The scope step of a two-camera sensor: the wizard of this program connects only the four-camera
// model, so the test hands it a two-camera model through its search over given models. Fingers
// touch the reflector corners as the popup asks; the results come from the simulated scene.
#include <cmath>

#include "sim/corner_touch.h"
#include "sim/model_table.h"
#include "sim/optics.h"
#include "tuning/tune_wiz_scope_touch_inst_dlg.h"
#include "wizard_road_fixture.h"

namespace {

using e2e::WizardRoad;
namespace wiz = res::tuning_wiz;

constexpr int kModel = 4;
double Width() {
  return sim::modelInfo(kModel).cameraDistance;
}

// The finger in a reflector corner: left or right.
sim::Finger CornerFinger(bool left) {
  sim::CornerTouch touch;
  touch.left = left;
  return sim::cornerFinger(sim::modelInfo(kModel), touch);
}

// Where the finger's shadow falls on a camera's line, from the sensor's geometry.
sim::ShadowSpan SpanOn(int camera, const sim::Finger& finger) {
  const sim::ModelInfo& model = sim::modelInfo(kModel);
  const auto spans = sim::shadowSpans(camera, Width(), 0, model.lens[static_cast<std::size_t>(camera)],
                                      model.pixels, {{finger.x, finger.y, finger.radius}});
  return spans.empty() ? sim::ShadowSpan{-100, -100} : spans.front();
}

class WizardScopeTouch : public WizardRoad {
 public:
  void SetUp() override { writeSettings("[MANAGE]\r\nExpertMode=1\r\n"); }

  // The program's own search finds no four-camera sensor; the test then connects the model.
  sim::Sensor& connectTwoCameraSensor() {
    sim::Sensor& sensor = attach(kModel);
    start();
    pass(3000);
    EXPECT_EQ(wizard()->Device(), nullptr);
    static const int kModels[] = {kModel};
    wizard()->ConnectModels(kModels, 1);
    EXPECT_TRUE(wait([&] { return wizard()->WaveView(1) != nullptr; }, 5000));
    pass(500);
    return sensor;
  }
  CTuneWizScopeTouchInstDlg* popup() const { return session_.findObject<CTuneWizScopeTouchInstDlg>(); }
  bool asking(bool left) const {
    const std::u16string instruction =
        left ? u"Touch the LEFT Reflector Corner" : u"Touch the RIGHT Reflector Corner";
    return popup() && popup()->IsWindowVisible() && text(wiz::kMessageBox).starts_with(instruction);
  }
};

// A finger that touches the left corner when the wizard asks for it, then the right one.
struct CornerScript {
  CornerScript(WizardScopeTouch& road, sim::Sensor& sensor)
      : left([&road] { return road.asking(true); },
             [&road, &sensor, this] {
               road.popup()->GetWindowRect(&leftPopup);
               finger = sensor.scene().add(CornerFinger(true));
             }),
        right([&road] { return road.asking(false); },
              [&road, &sensor, this] {
                road.popup()->GetWindowRect(&rightPopup);
                sensor.scene().remove(finger);
                finger = sensor.scene().add(CornerFinger(false));
              }) {}
  int finger = 0;
  RECT leftPopup{}, rightPopup{};
  e2e::ActWhen left, right;
};

TEST_F(WizardScopeTouch, TwoCornerTouchesGiveOneCamerasEndAndTheOtherCamerasPeakSegment) {
  sim::Sensor& sensor = connectTwoCameraSensor();
  ASSERT_EQ(wizard()->Device()->GetCameraCount(), 2);
  CornerScript script(*this, sensor);
  const std::size_t beeps = session_.beeps().size();
  press(wiz::kAdjustScope);
  ASSERT_TRUE(script.left.fired());
  ASSERT_TRUE(script.right.fired());

  EXPECT_EQ(text(wiz::kMessageBox), u"Scope adjusted.");
  EXPECT_TRUE(visible(wiz::kCheckMarkScope));
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(wizard()->WaveView(0)->GetLinePanel()->GetWaveMode(), WAVE_MODE_RAW);
  EXPECT_EQ(wizard()->ParametersChanged(), 1);

  const sim::SensorSettings settings = sensor.settings();
  const int segmentWidth = sim::modelInfo(kModel).segmentWidth;
  // The left corner: L's last beyond its shadow by the shadow's width; R's peak segment where R
  // sees the corner.
  const sim::ShadowSpan lOfLeft = SpanOn(1, CornerFinger(true));
  const sim::ShadowSpan rOfLeft = SpanOn(0, CornerFinger(true));
  EXPECT_NEAR(settings.cameras[1].last, 2 * lOfLeft.to - lOfLeft.from, 3.0);
  EXPECT_NEAR(settings.cameras[0].peakseg * segmentWidth + segmentWidth / 2.0,
              (rOfLeft.from + rOfLeft.to) / 2, segmentWidth / 2.0 + 1);
  // The right corner: R's first before its shadow by the shadow's width; L's peak segment.
  const sim::ShadowSpan rOfRight = SpanOn(0, CornerFinger(false));
  const sim::ShadowSpan lOfRight = SpanOn(1, CornerFinger(false));
  EXPECT_NEAR(settings.cameras[0].first, 2 * rOfRight.from - rOfRight.to, 3.0);
  EXPECT_NEAR(settings.cameras[1].peakseg * segmentWidth + segmentWidth / 2.0,
              (lOfRight.from + lOfRight.to) / 2, segmentWidth / 2.0 + 1);

  // The popup stood in the desktop's lower left, then lower right corner.
  const RECT& desktop = wizard()->DesktopRect();
  EXPECT_EQ(script.leftPopup.left, desktop.left + 4);
  EXPECT_EQ(script.leftPopup.bottom, desktop.bottom - 4);
  EXPECT_EQ(script.rightPopup.right, desktop.right - 5);
  EXPECT_EQ(script.rightPopup.bottom, desktop.bottom - 4);
  // The steady touches ticked.
  const auto all = session_.beeps();
  EXPECT_GT(all.size(), beeps);
}

TEST_F(WizardScopeTouch, WithTheThermalOptionTheLightLinesAndThermValuesFollowTheCorners) {
  writeSettings("[MANAGE]\r\nExpertMode=1\r\nSetThermParam=1\r\n");
  sim::Sensor& sensor = connectTwoCameraSensor();
  CornerScript script(*this, sensor);
  press(wiz::kAdjustScope);
  ASSERT_TRUE(script.right.fired());
  EXPECT_TRUE(visible(wiz::kCheckMarkScope));
  // After the second corner's peak segment: a light-line initialisation, then the therm values
  // of every camera read ('o') and written back ('n').
  const auto packets = sensor.traffic().sentPackets();
  std::size_t lastPeak = 0, init = 0, therm = 0;
  for (std::size_t i = 0; i < packets.size(); ++i) {
    if (packets[i][0] == 'A') lastPeak = i;
    if (packets[i][0] == 4 && packets[i][1] == 0) init = i;
    if (packets[i][0] == 'n') therm = i;
  }
  EXPECT_GT(init, lastPeak);
  EXPECT_GT(therm, init);
}

TEST_F(WizardScopeTouch, EscapeCancelsAndTimeOutFailsWithoutWritingTheCorners) {
  struct Case {
    const char* name;
    bool escape;
    std::u16string text;
  };
  for (const Case& c : {Case{"escape", true, u"The operation is canceled."},
                        Case{"time-out", false, u"No valid touch data in time."}}) {
    SCOPED_TRACE(c.name);
    restart();
    sim::Sensor& sensor = connectTwoCameraSensor();
    const sim::SensorSettings before = sensor.settings();
    e2e::ActWhen escape([&] { return c.escape && asking(true); }, [&] { session_.holdKey(VK_ESCAPE, true); });
    press(wiz::kAdjustScope);
    session_.holdKey(VK_ESCAPE, false);
    EXPECT_EQ(text(wiz::kMessageBox), c.text);
    EXPECT_FALSE(visible(wiz::kCheckMarkScope));
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(wizard()->IsBusy());
    // Only the search around the centre wrote first and last; no peak segment changed.
    const sim::SensorSettings after = sensor.settings();
    for (int camera : {0, 1}) {
      EXPECT_EQ(after.cameras[static_cast<std::size_t>(camera)].peakseg,
                before.cameras[static_cast<std::size_t>(camera)].peakseg);
      EXPECT_EQ(after.cameras[static_cast<std::size_t>(camera)].first, 4);
      EXPECT_EQ(after.cameras[static_cast<std::size_t>(camera)].last, sim::modelInfo(kModel).pixels - 5);
    }
  }
}

TEST_F(WizardScopeTouch, ACameraDarkWhereItsSearchStartsFailsTheSearchAndWritesNothing) {
  // Either camera's line dark everywhere: its search finds no bright sample to start from.
  for (int dark : {0, 1}) {
    SCOPED_TRACE(dark);
    restart();
    sim::Sensor& sensor = connectTwoCameraSensor();
    const sim::SensorSettings before = sensor.settings();
    sensor.faults().sampleCeiling[static_cast<std::size_t>(dark)] = 10;
    press(wiz::kAdjustScope);
    EXPECT_EQ(text(wiz::kMessageBox), u"FAILED to find first and last values.");
    EXPECT_TRUE(
        e2e::ShowsColour(session_.capture(session_.control(window(), wiz::kMessageBox)), RGB(255, 0, 50)));
    EXPECT_FALSE(visible(wiz::kCheckMarkScope));
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(wizard()->IsBusy());
    const sim::SensorSettings after = sensor.settings();
    for (int camera : {0, 1}) {
      const auto& was = before.cameras[static_cast<std::size_t>(camera)];
      const auto& is = after.cameras[static_cast<std::size_t>(camera)];
      EXPECT_EQ(is.first, was.first) << camera;
      EXPECT_EQ(is.last, was.last) << camera;
      EXPECT_EQ(is.peakseg, was.peakseg) << camera;
    }
  }
}

TEST_F(WizardScopeTouch, UnpluggingWhileTheCornerIsAwaitedDisconnects) {
  sim::Sensor& sensor = connectTwoCameraSensor();
  e2e::ActWhen unplugging([&] { return asking(true); }, [&] { sensor.faults().unplugged = true; });
  press(wiz::kAdjustScope);
  ASSERT_TRUE(unplugging.fired());
  ASSERT_TRUE(wait([&] { return wizard()->Device() == nullptr; }, 5000));
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(text(wiz::kStatusLabel), u"Disconnected");
  EXPECT_EQ(text(wiz::kMessageBox), u"");
  EXPECT_FALSE(wizard()->IsBusy());
}

}  // namespace
