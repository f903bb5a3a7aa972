// Where the tuning wizard differs between the two builds: its start text, the models its search
// tries and the panels it shows, the [ADJUST] overrides against the settings file loaded as a
// parameter file, the offset failure text, and how long the scope step waits for images.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/lumetra_app.h"
#include "device/touch_dev_base.h"
#include "plat/device_bus.h"
#include "plat/paths.h"
#include "res/resources.h"
#include "res/tuning_wiz_ids.h"
#include "sim/attach.h"
#include "support/registered_broadcaster.h"
#include "support/road_support.h"
#include "testkit/session.h"
#include "tuning/tuning_wiz_dlg.h"
#include "variant/build_variant.h"
#include "win/controls.h"
#include "win/crt_strings.h"

namespace {

namespace wiz = res::tuning_wiz;
const bool kWizardBuild = kBuildVariant == BuildVariant::TuningWizard;

class WizardVariant : public ::testing::Test {
 protected:
  void SetUp() override {
    res::InstallResources(kWizardBuild ? res::Program::Tovanel : res::Program::Halvex);
    plat::deviceBus().useVirtual();
  }
  void TearDown() override {
    wizard.reset();
    if (sensor) sim::detachSensor(*sensor);
  }
  void Settings(const std::string& text) {
    const std::filesystem::path file = session.sandbox() / "settings.ini";
    std::ofstream(file, std::ios::binary) << text;
    _snwprintf_s(app.m_szSettingsPath, _TRUNCATE, u"%s", plat::windowsPath(file).c_str());
  }
  sim::Sensor& Attach(int model, const std::function<void(sim::SensorConfig&)>& tweak = {}) {
    sim::SensorConfig config;
    config.model = model;
    if (tweak) tweak(config);
    sensor = sim::attachSensor(config);
    return *sensor;
  }
  // The wizard made as the hub makes it; its own search runs 500 ms later.
  void Open() {
    wizard = std::make_unique<CTuningWizDlg>(nullptr);
    ASSERT_TRUE(wizard->Create(nullptr));
  }
  bool Connected() {
    return e2e::WaitWhileStreaming([&] { return wizard->WaveView(1) != nullptr; }, 30000);
  }
  void Press(int id) {
    PostMessageW(session.control(wizard->GetSafeHwnd(), id), BM_CLICK, 0, 0);
    e2e::WaitWhileStreaming([] { return false; }, 1);
  }
  std::u16string Message() const { return session.text(wizard->GetSafeHwnd(), wiz::kMessageBox); }

  testkit::Session session;
  CLumetraApp app;
  test_support::RegisteredBroadcaster broadcaster;
  std::shared_ptr<sim::Sensor> sensor;
  std::unique_ptr<CTuningWizDlg> wizard;
};

TEST_F(WizardVariant, TheStartTextOfEachBuild) {
  Settings("[MANAGE]\r\nCalibrationType=2\r\nCalibrationDirection=1\r\nAutoMode=1\r\n");
  Open();
  EXPECT_EQ(Message(), kWizardBuild ? u"AutoMode = 1\n"
                                    : u"CalibrationType = 2\r\nCalibrationDirection = 1\nAutoMode = 1\n");
}

TEST_F(WizardVariant, TheSearchTriesTheBuildsModelsAndTheLayoutHoldsItsPanels) {
  Settings("[MANAGE]\r\nExpertMode=1\r\n");
  Attach(4);
  Open();
  // The content: 168 pixels beside the panels' column; the panels' height plus 116, at least 224,
  // plus 38. Four panels of height type 3 in the wizard build, two of type 0 in the monitor build.
  const int panels = kWizardBuild ? 4 : 2;
  const CSize panel = CWaveViewSetChildDlg::CalcSize(nullptr, 0, kWizardBuild ? 3 : 0, 0);
  RECT client;
  wizard->GetClientRect(&client);
  EXPECT_EQ(client.right, panel.cx + 168);
  EXPECT_EQ(client.bottom, std::max<LONG>(224, panels * panel.cy + 116) + 38);

  const bool connected = Connected();
  EXPECT_EQ(connected, !kWizardBuild);  // the wizard build tries the four-camera model only
  if (connected) {
    EXPECT_EQ(wizard->Device()->GetSpec()->modelId, 4);
    EXPECT_NE(wizard->WaveView(0), nullptr);
    EXPECT_EQ(wizard->WaveView(2), nullptr);
  }
}

TEST_F(WizardVariant, AdjustOverridesAreReadOnlyInTheMonitorBuildTheSettingsLoadOnlyInTheWizardBuild) {
  Settings(
      "[MANAGE]\r\n[ADJUST]\r\nGainForQRN=5\r\ndlvlshForQRN=400\r\nhlvlForQRN=300\r\n"
      "[PARAMETERS]\r\nmlvl=180\r\n");
  sim::Sensor& quad = Attach(8);
  const sim::SensorSettings powerOn = quad.settings();
  Open();
  ASSERT_TRUE(Connected());
  const CTuningWizDlg::AdjustSettings& adjust = wizard->Adjust();
  EXPECT_EQ(adjust.gainOverride, kWizardBuild ? 10000 : 5);
  EXPECT_EQ(adjust.dlvlShOverride, kWizardBuild ? 6666 : 400);
  EXPECT_EQ(adjust.hlvlOverride, kWizardBuild ? 6666 : 300);
  const sim::SensorSettings now = quad.settings();
  EXPECT_EQ(now.mlvl, kWizardBuild ? 180 : powerOn.mlvl);
  // The levels go to cameras R and L only, also on the four-camera model.
  for (int camera = 0; camera < 4; ++camera) {
    SCOPED_TRACE(camera);
    const auto c = static_cast<std::size_t>(camera);
    const bool overridden = !kWizardBuild && camera < 2;
    EXPECT_EQ(now.cameras[c].dlvlSh, overridden ? 400 : powerOn.cameras[c].dlvlSh);
    EXPECT_EQ(now.cameras[c].hlvl, overridden ? 300 : powerOn.cameras[c].hlvl);
  }
}

TEST_F(WizardVariant, TheOffsetFailureTextOfEachBuild) {
  Settings("[MANAGE]\r\n");
  sim::Sensor& quad = Attach(8);
  Open();
  ASSERT_TRUE(Connected());
  quad.faults().sampleShift = {-50, 0, 0, 0};
  Press(wiz::kAdjustSignalLevel);
  EXPECT_EQ(Message(),
            kWizardBuild ? u"FAILED to adjust offset values." : u"FAILED to adjust offset and gain values.");
}

TEST_F(WizardVariant, TheScopeStepWaitsTenOrSevenSecondsForImages) {
  Settings("[MANAGE]\r\nExpertMode=1\r\n");
  sim::Sensor& quad = Attach(8);
  Open();
  ASSERT_TRUE(Connected());
  DWORD stopped = 0;
  e2e::ActWhen stopImages([&] { return quad.settings().lightPattern == 3; },
                          [&] {
                            quad.faults().noFrames = true;
                            stopped = timeGetTime();
                          });
  Press(wiz::kAdjustScope);
  ASSERT_TRUE(stopImages.fired());
  EXPECT_EQ(Message(), u"Failed to get data from the device in time.");
  // From the pattern's 200 ms settling on to the first look past the limit; a poll without frames
  // waits out the pipe's 1000 ms read time-out on the way.
  const DWORD waited = timeGetTime() - stopped;
  const DWORD limit = kWizardBuild ? 10000 : 7000;
  EXPECT_GE(waited, limit);
  EXPECT_LT(waited, limit + 1500);
}

}  // namespace
