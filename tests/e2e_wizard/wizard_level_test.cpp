// The signal-level step on the simulated four-camera sensor: to its check mark, to each of its
// failures with this program's texts, and with the sensor unplugged at each stage.
#include <QImage>
#include <algorithm>
#include <functional>

#include "sim/model_table.h"
#include "tools/lt_adjust_progress_dlg.h"
#include "wizard_road_fixture.h"

namespace {

using e2e::ShowsColour;
using e2e::WizardRoad;
namespace wiz = res::tuning_wiz;

// The summary the step shows, from the values the sensor holds: cameras L, R, R Low, L Low.
std::u16string Summary(const sim::SensorSettings& settings) {
  static const char16_t* const kNames[] = {u"R", u"L", u"R Low", u"L Low"};
  CString summary = u"Level adjusted.\r\n", line;
  for (int camera : {1, 0, 2, 3}) {
    const sim::CameraSettings& c = settings.cameras[static_cast<std::size_t>(camera)];
    line.Format(u"%s offset %d, gain %d, integration %d\r\n", kNames[camera], c.offset, c.gain, c.integWidth);
    summary += line;
  }
  return summary.str();
}

// The host's light-line commands ('B') that set every camera's light line to one row.
bool InitialRowsSent(sim::Sensor& sensor, int row) {
  int cameras = 0;
  for (const auto& p : sensor.traffic().sentPackets())
    if (p[0] == 'B' && p[2] == row && p[3] == 0 && p[4] == 0 && p[5] == 0) ++cameras;
  return cameras >= 4;
}

// Samples of the camera's latest line that the sensor delivered saturated (254 or 255), within
// the window the step judges: the line without 15 % at each end.
int SaturatedInWindow(CTouchDevBase& device, int camera) {
  const int pixels = sim::modelInfo(8).pixels;
  const BYTE* line = device.GetWaveBuffer(camera);
  if (!line) return -1;
  const int margin = pixels * 15 / 100;
  return static_cast<int>(
      std::count_if(line + margin, line + pixels - margin, [](BYTE b) { return b >= 254; }));
}

TEST_F(WizardRoad, SignalLevelReachesItsCheckMarkAndOpensTheScopeStep) {
  sim::Sensor& sensor = attach(8);
  startConnected();
  // Not before: the sensor starts with integration times too short for it.
  for (int camera = 0; camera < 4; ++camera)
    ASSERT_EQ(SaturatedInWindow(*wizard()->Device(), camera), 0) << camera;
  EXPECT_FALSE(enabled(wiz::kAdjustScope));
  sensor.traffic().clear();
  // While it runs: the window is disabled and a 3-pixel frame stands around the step's button.
  bool disabledWhileRunning = false;
  RECT button{}, left{}, bottom{};
  e2e::ActWhen running([&] { return wizard()->IsBusy() != 0; },
                       [&] {
                         disabledWhileRunning = !IsWindowEnabled(window()) && visible(wiz::kFrameLeft) &&
                                                visible(wiz::kFrameBottom);
                         GetWindowRect(session_.control(window(), wiz::kAdjustSignalLevel), &button);
                         GetWindowRect(session_.control(window(), wiz::kFrameLeft), &left);
                         GetWindowRect(session_.control(window(), wiz::kFrameBottom), &bottom);
                       });
  press(wiz::kAdjustSignalLevel);
  ASSERT_TRUE(running.fired());
  EXPECT_TRUE(disabledWhileRunning);
  EXPECT_EQ(left.right, button.left);
  EXPECT_EQ(left.left, button.left - 3);
  EXPECT_EQ(left.top, button.top - 3);
  EXPECT_EQ(left.bottom, button.bottom + 3);
  EXPECT_EQ(bottom.top, button.bottom);
  EXPECT_EQ(bottom.bottom - bottom.top, 3);

  const sim::SensorSettings settings = sensor.settings();
  EXPECT_EQ(text(wiz::kMessageBox), Summary(settings));
  EXPECT_TRUE(ShowsColour(session_.capture(session_.control(window(), wiz::kMessageBox)), RGB(50, 20, 255)));
  EXPECT_TRUE(visible(wiz::kCheckMarkLevel));
  EXPECT_TRUE(enabled(wiz::kAdjustScope));
  EXPECT_FALSE(enabled(wiz::kCalibrate));
  EXPECT_EQ(wizard()->ParametersChanged(), 1);
  EXPECT_FALSE(wizard()->IsBusy());
  EXPECT_TRUE(IsWindowEnabled(window()));
  EXPECT_FALSE(visible(wiz::kFrameLeft));
  // The light lines were put at a tenth of the image rows before the initialisation, and are on.
  EXPECT_TRUE(InitialRowsSent(sensor, sim::modelInfo(8).rows / 10));
  EXPECT_EQ(wizard()->Device()->GetLedOn(), 1);
  for (int camera = 0; camera < 4; ++camera)
    EXPECT_EQ(settings.cameras[static_cast<std::size_t>(camera)].ledOff, 0);
  // Every camera's lit window reaches saturation now.
  pass(100);
  for (int camera = 0; camera < 4; ++camera)
    EXPECT_GE(SaturatedInWindow(*wizard()->Device(), camera), 1) << camera;
  EXPECT_EQ(wizard()->Device()->GetPcCalcEnabled(), 1);
  // A finished step can be repeated.
  EXPECT_TRUE(enabled(wiz::kAdjustSignalLevel));
}

struct LevelFailure {
  const char* name;
  std::function<void(sim::Sensor&)> fault;
  std::u16string text;
};

TEST_F(WizardRoad, SignalLevelFailuresShowTheirTextsInRedAndLeaveTheCheckMarkHidden) {
  const LevelFailure cases[] = {
      // A dark line below the dark level the adjustment aims at: the offset would leave its range.
      {"offset",
       [](sim::Sensor& s) {
         s.faults().sampleShift = {-50, 0, 0, 0};
       },
       u"FAILED to adjust offset values."},
      {"light lines", [](sim::Sensor& s) { s.faults().initialising = true; },
       u"FAILED to adjust light lines."},
      // Camera R Low, adjusted third, never saturates.
      {"integration",
       [](sim::Sensor& s) {
         s.faults().sampleCeiling = {255, 255, 200, 255};
       },
       u"FAILED to adjust integration value at R Low."},
  };
  for (const LevelFailure& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    sim::Sensor& sensor = attach(8);
    startConnected();
    const sim::SensorSettings before = sensor.settings();
    c.fault(sensor);
    const std::size_t beeps = session_.beeps().size();
    press(wiz::kAdjustSignalLevel);
    EXPECT_EQ(text(wiz::kMessageBox), c.text);
    EXPECT_TRUE(ShowsColour(session_.capture(session_.control(window(), wiz::kMessageBox)), RGB(255, 0, 50)));
    EXPECT_FALSE(visible(wiz::kCheckMarkLevel));
    EXPECT_FALSE(enabled(wiz::kAdjustScope));
    EXPECT_FALSE(wizard()->IsBusy());
    EXPECT_TRUE(IsWindowEnabled(window()));
    EXPECT_EQ(wizard()->ParametersChanged(), 0);
    EXPECT_NE(wizard()->Device(), nullptr);
    EXPECT_EQ(wizard()->Device()->GetLedOn(), 1);
    if (std::u16string(c.text).find(u"integration") != std::u16string::npos) {
      // The cameras adjusted before it have their integration back, and a short high beep sounded.
      const sim::SensorSettings after = sensor.settings();
      for (int camera : {1, 0})
        EXPECT_EQ(after.cameras[static_cast<std::size_t>(camera)].integWidth,
                  before.cameras[static_cast<std::size_t>(camera)].integWidth);
      const auto all = session_.beeps();
      EXPECT_TRUE(
          std::any_of(all.begin() + static_cast<std::ptrdiff_t>(beeps), all.end(),
                      [](const plat::BeepRecord& b) { return b.frequency == 4000 && b.durationMs == 50; }));
    }
  }
}

TEST_F(WizardRoad, UnpluggingDuringEachStageOfTheSignalLevelStepDisconnects) {
  struct Stage {
    const char* name;
    std::function<bool(sim::Sensor&)> reached;
  };
  const Stage stages[] = {
      {"offsets in the dark", [](sim::Sensor& s) { return s.settings().cameras[0].ledOff == 1; }},
      {"light-line progress",
       [this](sim::Sensor&) { return session_.findObject<CLtAdjustProgressDlg>() != nullptr; }},
      {"integration", [](sim::Sensor& s) { return s.settings().cameras[1].integWidth != 100; }},
  };
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.name);
    restart();
    sim::Sensor& sensor = attach(8);
    startConnected();
    e2e::ActWhen unplugging([&] { return wizard()->IsBusy() && stage.reached(sensor); },
                            [&] { sensor.faults().unplugged = true; });
    press(wiz::kAdjustSignalLevel);
    ASSERT_TRUE(unplugging.fired());
    ASSERT_TRUE(wait([&] { return wizard()->Device() == nullptr; }, 5000));
    EXPECT_EQ(text(wiz::kStatusLabel), u"Disconnected");
    EXPECT_TRUE(visible(wiz::kStatusLabel));
    EXPECT_FALSE(visible(wiz::kConnect));
    EXPECT_EQ(text(wiz::kMessageBox), u"");
    EXPECT_FALSE(visible(wiz::kCheckMarkLevel));
    EXPECT_EQ(wizard()->WaveView(1), nullptr);
    EXPECT_FALSE(wizard()->IsBusy());
    EXPECT_TRUE(IsWindowEnabled(window()));
  }
}

}  // namespace
