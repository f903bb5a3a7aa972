// The wizard's calibrate and flash steps on their own: the texts of the calibration results, the
// calibration screen each camera count and [MANAGE] calibration setting opens, the model whose
// flash the wizard leaves alone, and the adjusted files of sensors whose serials look alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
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
#include "support/serial_file_name.h"
#include "testkit/session.h"
#include "tuning/tuning_wiz_dlg.h"
#include "win/crt_strings.h"
#include "win/profile.h"

namespace {

namespace wiz = res::tuning_wiz;

TEST(CalibrationErrorText, EachCodeHasItsTextThenALineBreakAndTheScreensText) {
  struct Case {
    CalErrorCode code;
    const char16_t* text;
  };
  const Case cases[] = {
      {kCalSuccess, u"Calibration successed."},
      {kCalErrInput, u"Calibration err : wrong input paramter."},
      {kCalErrMinMaxX, u"Calibration err : xmin was greater than xmax."},
      {kCalErrMinMaxY, u"Calibration err : ymin was greater than ymax."},
      {kCalErrNodeOrder, u"Calibration err : wrong touched points."},
      {kCalErrNodeGap, u"Calibration err : too large gap among the touched points."},
      {kCalErrAngleCalc, u"Calibration err : angle parameter calculation."},
      {kCalErrDeltaL, u"Calibration err : too large delta L."},
      {kCalErrDeltaR, u"Calibration err : too large delta R."},
      {kCalErrDeltaD, u"Calibration err : too large delta D."},
      {kCalCancelled, u"Calibration sampling is canceled by the operator."},
      {kCalNotCalculated, u"Calibration failed."},
      {static_cast<CalErrorCode>(2), u"Calibration failed."},
      {static_cast<CalErrorCode>(-1), u"Calibration failed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(std::u16string(CTuningWizDlg::CalibrationErrorText(c.code, u"detail").GetString()),
              std::u16string(c.text) + u"\r\ndetail");
  }
  EXPECT_EQ(std::u16string(CTuningWizDlg::CalibrationErrorText(kCalCancelled, nullptr).GetString()),
            u"Calibration sampling is canceled by the operator.\r\n");
}

// A wizard of the tuning-wizard program on its own, connected to one simulated sensor.
class WizardSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    res::InstallResources(res::Program::Tovanel);
    plat::deviceBus().useVirtual();
    session.setLocalTime(SYSTEMTIME{2029, 7, 0, 1, 8, 0, 0, 0});
  }
  void TearDown() override { disconnect(); }

  // The sensor's configuration may be tweaked before it is plugged in.
  void connect(int model, const std::string& manage,
               const std::function<void(sim::SensorConfig&)>& tweak = {}) {
    disconnect();
    const std::filesystem::path settings = session.sandbox() / "Tovanel.ini";
    std::ofstream(settings, std::ios::binary) << "[MANAGE]\r\n" << manage;
    _snwprintf_s(app.m_szSettingsPath, _TRUNCATE, u"%s", plat::windowsPath(settings).c_str());
    sim::SensorConfig config;
    config.model = model;
    if (tweak) tweak(config);
    sensor = sim::attachSensor(config);
    wizard = std::make_unique<CTuningWizDlg>(nullptr);
    ASSERT_TRUE(wizard->Create(nullptr));
    wizard->ConnectModels(&model, 1);
    ASSERT_TRUE(e2e::WaitWhileStreaming([&] { return wizard->WaveView(1) != nullptr; }, 5000));
  }
  void disconnect() {
    wizard.reset();
    if (sensor) sim::detachSensor(*sensor);
    sensor.reset();
  }

  testkit::Session session;
  CLumetraApp app;
  test_support::RegisteredBroadcaster broadcaster;
  std::shared_ptr<sim::Sensor> sensor;
  std::unique_ptr<CTuningWizDlg> wizard;
};

TEST_F(WizardSteps, TheCalibrationScreenFollowsTheCameraCountAndTheCalibrationSettings) {
  struct Case {
    int model;
    const char* manage;
    int kind, mode, columnMajor;
  };
  const Case cases[] = {
      // Two cameras: a precise calibration, the edge layout unless a type is set.
      {4, "", CCalScreenDlg::kPrecise, 3, 0},
      {4, "CalibrationType=1\r\n", CCalScreenDlg::kPrecise, 2, 1},
      {4, "CalibrationType=2\r\nCalibrationDirection=1\r\n", CCalScreenDlg::kPrecise, 1, 0},
      {4, "CalibrationType=3\r\n", CCalScreenDlg::kPrecise, 0, 1},
      // Four cameras: the basic calibration whatever the type.
      {8, "CalibrationType=1\r\n", CCalScreenDlg::kBasic, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manage);
    connect(c.model, c.manage);
    wizard->OnBnClickedCalibrate();
    CCalScreenDlg* screen = wizard->CalScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Kind(), c.kind);
    EXPECT_EQ(screen->Mode(), c.mode);
    EXPECT_EQ(screen->ColumnMajor(), c.columnMajor);
    EXPECT_EQ(screen->IsAutoMode(), 0);
    EXPECT_FALSE(wizard->IsWindowEnabled());
    EXPECT_EQ(wizard->Device()->GetCaptureMode(), kCaptureLines);
    EXPECT_EQ(wizard->Device()->GetPcCalcEnabled(), 1);
    // A second press while the screen is up opens nothing more.
    wizard->OnBnClickedCalibrate();
    EXPECT_EQ(wizard->CalScreen(), screen);
    // A disconnect takes the screen away and gives the wizard back.
    wizard->Disconnect();
    EXPECT_EQ(wizard->CalScreen(), nullptr);
    EXPECT_TRUE(wizard->IsWindowEnabled());
  }
}

TEST_F(WizardSteps, AModelWhoseFlashIsNotWrittenStillCountsTheStepAndGetsItsFile) {
  connect(5, "");
  sensor->traffic().clear();
  wizard->OnBnClickedWriteToFlash();
  for (const auto& p : sensor->traffic().sentPackets()) EXPECT_NE(p[0], 3) << "a flash command";
  EXPECT_TRUE(session.isVisible(wizard->GetSafeHwnd(), wiz::kCheckMarkFlash));
  EXPECT_EQ(session.text(wizard->GetSafeHwnd(), wiz::kMessageBox), u"");
  const std::filesystem::path file = session.sandbox() / "result20290701" / "SIM000000001_adjusted.prm";
  ASSERT_TRUE(std::filesystem::is_regular_file(file));
  // The key only this model's files carry, with the sensor's own value.
  const std::u16string path = plat::windowsPath(file);
  EXPECT_EQ(GetPrivateProfileIntW(u"PARAMETERS", u"level_min_limit", -1, path.c_str()),
            static_cast<UINT>(sensor->settings().levelMinLimit));
}

// Serials that differ only in control characters or '?' look alike on screen, yet each sensor
// gets a file of its own: the dated folder holds one file per sensor, and each name reads back to
// the serial the simulated sensor reports.
TEST_F(WizardSteps, SerialsThatLookAlikeOnScreenSaveToFilesOfTheirOwn) {
  struct Case {
    std::u16string serial;
    std::u16string shown;  // on the device line
  };
  const Case cases[] = {
      {u"\x01\x02", u"??"}, {u"\x03\x04", u"??"}, {u"??", u"??"},
      {u"A\tB", u"A?B"},    {u"A\nB", u"A?B"},    {u"A?B", u"A?B"},
  };
  std::set<std::u16string> serials;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(k);
    connect(5, "", [&](sim::SensorConfig& config) { config.serial = c.serial; });
    const std::u16string line = session.text(wizard->GetSafeHwnd(), wiz::kDeviceLine);
    EXPECT_TRUE(line.ends_with(u", Serial : " + c.shown)) << ::testing::PrintToString(line);
    wizard->OnBnClickedWriteToFlash();
    EXPECT_TRUE(session.isVisible(wizard->GetSafeHwnd(), wiz::kCheckMarkFlash));
    serials.insert(c.serial);
  }
  const std::u16string ending = u"_adjusted.prm";
  std::set<std::u16string> saved;
  for (const auto& entry : std::filesystem::directory_iterator(session.sandbox() / "result20290701")) {
    const std::u16string name = entry.path().filename().u16string();
    ASSERT_TRUE(name.ends_with(ending)) << entry.path();
    const std::u16string serial =
        test_support::serialFromFileName(name.substr(0, name.size() - ending.size()));
    EXPECT_TRUE(saved.insert(serial).second) << entry.path();
  }
  EXPECT_EQ(saved, serials);
}

}  // namespace
