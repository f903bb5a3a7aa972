// The wizard's settings sections: how [MANAGE] sets the way it runs, how [ADJUST] keys are clamped
// against the connected sensor's integration limits; its UI states' check marks and step buttons;
// and its built-in texts in either language.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/lumetra_app.h"
#include "device/touch_dev_base.h"
#include "plat/device_bus.h"
#include "plat/paths.h"
#include "res/resources.h"
#include "res/tuning_wiz_ids.h"
#include "sim/attach.h"
#include "support/registered_broadcaster.h"
#include "testkit/session.h"
#include "tuning/tuning_wiz_dlg.h"
#include "tuning/wizard_texts.h"
#include "win/crt_strings.h"

namespace {

class WizardSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    res::InstallResources(res::Program::Tovanel);
    plat::deviceBus().useVirtual();
  }
  void TearDown() override {
    if (sensor) sim::detachSensor(*sensor);
  }
  std::u16string Write(const std::string& text) {
    const std::filesystem::path file = session.sandbox() / "Tovanel.ini";
    std::ofstream(file, std::ios::binary) << text;
    return plat::windowsPath(file);
  }

  testkit::Session session;
  CLumetraApp app;
  test_support::RegisteredBroadcaster broadcaster;
  std::shared_ptr<sim::Sensor> sensor;
};

TEST_F(WizardSettings, ManageKeysSetCalibrationTypeOrderExpertKioskAndAutoMode) {
  struct Case {
    const char* manage;
    int type, columnOrder, expert, kiosk, autoMode;
  };
  const Case cases[] = {
      {"", 0, 1, 0, 1, 0},
      {"CalibrationType=2\r\nCalibrationDirection=1\r\n", 2, 0, 0, 1, 0},
      {"CalibrationType=7\r\nCalibrationDirection=0\r\n", 0, 1, 0, 1, 0},
      {"CalibrationType=3\r\nCalibrationDirection=\r\n", 3, 1, 0, 1, 0},  // an empty value is absent
      {"AutoMode=1\r\n", 0, 1, 0, 1, 1},
      {"AutoMode=2\r\n", 0, 1, 0, 1, 0},
      {"ExpertMode=1\r\nAutoMode=1\r\n", 0, 1, 1, 0, 0},
      // 2^32 + 1 is not 1.
      {"CalibrationType=4294967297\r\nCalibrationDirection=4294967297\r\nAutoMode=4294967297\r\n", 0, 1, 0, 1,
       0},
      {"ExpertMode=-4294967295\r\n", 0, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manage);
    const std::u16string path = Write(std::string("[MANAGE]\r\n") + c.manage);
    CTuningWizDlg wizard(nullptr);
    EXPECT_EQ(wizard.ReadManageSettings(path.c_str()), 1);
    EXPECT_EQ(wizard.CalibrationType(), c.type);
    EXPECT_EQ(wizard.ColumnOrder(), c.columnOrder);
    EXPECT_EQ(wizard.IsExpert(), c.expert);
    EXPECT_EQ(wizard.IsKiosk(), c.kiosk);
    EXPECT_EQ(wizard.IsAutoMode(), c.autoMode);
  }
  CTuningWizDlg wizard(nullptr);
  EXPECT_EQ(wizard.ReadManageSettings(u"/no/such/Tovanel.ini"), 0);
}

// A Tovanel.ini that a Windows editor saved as UTF-16 (with its byte order mark) keeps the
// operator's ExpertMode.
TEST_F(WizardSettings, ManageKeysOfAByteOrderMarkFileAreRead) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "UTF-16 BE" : "UTF-16 LE");
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : std::string("[MANAGE]\r\nCalibrationType=2\r\nExpertMode=1\r\n")) {
      bytes += bigEndian ? '\0' : c;
      bytes += bigEndian ? c : '\0';
    }
    const std::u16string path = Write(bytes);
    CTuningWizDlg wizard(nullptr);
    EXPECT_EQ(wizard.ReadManageSettings(path.c_str()), 1);
    EXPECT_EQ(wizard.CalibrationType(), 2);
    EXPECT_EQ(wizard.IsExpert(), 1);
    EXPECT_EQ(wizard.IsKiosk(), 0);
  }
}

TEST_F(WizardSettings, AdjustKeysAreClampedAgainstTheSensorsIntegrationLimits) {
  sim::SensorConfig config;
  config.model = 8;
  sensor = sim::attachSensor(config);
  CTuningWizDlg wizard(nullptr);
  ASSERT_TRUE(wizard.Create(nullptr));
  const int models[] = {8};
  wizard.ConnectModels(models, 1);
  ASSERT_NE(wizard.Device(), nullptr);
  ParamLimit integration{};
  ASSERT_TRUE(wizard.Device()->GetParamInfo(EPRM_INTEG_WIDTH, integration));

  struct Case {
    std::string adjust;
    int start, maximum, fullMin, fullMax;
  };
  const Case cases[] = {
      {"", 50, 200, 1, 100},
      {"IntegAdjustMin=60\r\nIntegAdjustMax=150\r\nLevelFullRatioMin=5\r\nLevelFullRatioMax=50\r\n", 60, 150,
       5, 50},
      // Unsigned: a negative value ends at the upper bound.
      {"IntegAdjustMin=-5\r\n", integration.max, 200, 1, 100},
      // The lower bound wins over the upper one: 50 + 20 even above the row's maximum.
      {"IntegAdjustMin=50\r\nIntegAdjustMax=10\r\n", 50, 70, 1, 100},
      {"IntegAdjustMin=" + std::to_string(integration.max) + "\r\nIntegAdjustMax=1\r\n", integration.max,
       integration.max + 20, 1, 100},
      {"LevelFullRatioMin=90\r\nLevelFullRatioMax=50\r\n", 50, 200, 70, 71},
      {"LevelFullRatioMin=0\r\nLevelFullRatioMax=101\r\n", 50, 200, 0, 100},
      // Past an int a number is held at the int's end, never wrapped (2^32 + 50 is not 50): it
      // lands on the bound as a negative one does.
      {"IntegAdjustMin=4294967346\r\n", integration.max, 200, 1, 100},
      {"LevelFullRatioMin=4294967301\r\nLevelFullRatioMax=-4294967196\r\n", 50, 200, 70, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adjust);
    const std::u16string path = Write("[ADJUST]\r\n" + c.adjust);
    EXPECT_EQ(wizard.ReadAdjustSettings(path.c_str()), 1);
    EXPECT_EQ(wizard.Adjust().integStart, c.start);
    EXPECT_EQ(wizard.Adjust().integMax, c.maximum);
    EXPECT_EQ(wizard.Adjust().levelFullRatioMin, c.fullMin);
    EXPECT_EQ(wizard.Adjust().levelFullRatioMax, c.fullMax);
  }
  // Without its file the defaults come back and nothing is read.
  wizard.ReadAdjustSettings(Write("[ADJUST]\r\nIntegAdjustMin=60\r\n").c_str());
  EXPECT_EQ(wizard.ReadAdjustSettings(u"/no/such/Tovanel.ini"), 0);
  EXPECT_EQ(wizard.Adjust().integStart, 50);
}

TEST_F(WizardSettings, UiStatesOpenTheStepsOneAfterAnotherAndShowTheirCheckMarks) {
  namespace wiz = res::tuning_wiz;
  constexpr int kMarks[] = {wiz::kCheckMarkLevel, wiz::kCheckMarkScope, wiz::kCheckMarkCalibrate,
                            wiz::kCheckMarkFlash};
  constexpr int kSteps[] = {wiz::kAdjustSignalLevel, wiz::kAdjustScope, wiz::kCalibrate, wiz::kWriteToFlash};
  struct Case {
    int state;
    std::array<bool, 4> marks;  // shown after the state, from a wizard with every mark shown
    std::array<bool, 4> steps;  // enabled, from a wizard with only the first step open
  };
  const Case cases[] = {
      {3, {true, true, true, true}, {true, true, false, false}},
      {4, {true, true, true, true}, {true, false, true, false}},
      {5, {true, true, true, true}, {true, false, false, true}},
      {6, {true, true, true, true}, {true, false, false, false}},
      // A step started again takes its own mark, the later steps' and the flash's.
      {7, {false, false, false, false}, {true, false, false, false}},
      {8, {true, false, false, false}, {true, false, false, false}},
      {9, {true, true, false, false}, {true, false, false, false}},
  };
  for (const bool autoMode : {false, true}) {
    const std::u16string path = Write(autoMode ? "[MANAGE]\r\nAutoMode=1\r\n" : "[MANAGE]\r\n");
    _snwprintf_s(app.m_szSettingsPath, _TRUNCATE, u"%s", path.c_str());
    for (const Case& c : cases) {
      SCOPED_TRACE(c.state + (autoMode ? 100 : 0));
      CTuningWizDlg wizard(nullptr);
      ASSERT_TRUE(wizard.Create(nullptr));
      const HWND window = wizard.GetSafeHwnd();
      for (int state : {3, 4, 5, 6}) wizard.SetUiState(state);  // every mark shown
      for (int id : kSteps) EnableWindow(session.control(window, id), id == wiz::kAdjustSignalLevel);
      wizard.SetUiState(c.state);
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(session.isVisible(window, kMarks[i]), c.marks[static_cast<std::size_t>(i)]) << "mark " << i;
        // AutoMode opens no step button.
        EXPECT_EQ(session.isEnabled(window, kSteps[i]),
                  c.steps[static_cast<std::size_t>(i)] && (!autoMode || i == 0))
            << "step " << i;
      }
    }
  }
  // Connecting: the label says so and "Connect" is closed; disconnected again, the mark of the
  // flash step goes too.
  CTuningWizDlg wizard(nullptr);
  ASSERT_TRUE(wizard.Create(nullptr));
  const HWND window = wizard.GetSafeHwnd();
  wizard.SetUiState(1);
  EXPECT_EQ(session.text(window, wiz::kStatusLabel), u"Connecting ...");
  EXPECT_FALSE(session.isEnabled(window, wiz::kConnect));
  wizard.SetUiState(6);
  wizard.SetUiState(0, u"shown in red", 2);
  EXPECT_FALSE(session.isVisible(window, wiz::kCheckMarkFlash));
  EXPECT_EQ(session.text(window, wiz::kMessageBox), u"shown in red");
  EXPECT_EQ(session.text(window, wiz::kStatusLabel), u"Disconnected");
}

TEST_F(WizardSettings, ChineseReplacesEighteenRowsForTheRunAndAnyOtherLanguageKeepsEnglish) {
  // The table is the process's: the other language first, since Chinese stays once loaded.
  session.setLanguage(plat::ResourceLanguage::Japanese);
  LoadWizardTexts();
  EXPECT_EQ(std::u16string(WizardText(kTextDisconnected)), u"Disconnected");
  EXPECT_EQ(std::u16string(WizardText(kTextOffsetFailed)), u"FAILED to adjust offset values.");

  session.setLanguage(plat::ResourceLanguage::Chinese);
  LoadWizardTexts();
  const int chinese[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 23, 24, 25};
  for (int row = 1; row <= kWizardTextRows; ++row) {
    const std::u16string text = WizardText(row);
    const bool isChinese = std::find(std::begin(chinese), std::end(chinese), row) != std::end(chinese);
    // The Chinese rows all carry characters beyond Latin-1; the English ones none.
    const bool wide = std::any_of(text.begin(), text.end(), [](char16_t ch) { return ch > 0xFF; });
    EXPECT_EQ(wide, isChinese) << row;
  }
  EXPECT_EQ(std::u16string(WizardText(kTextDisconnected)), u"已断开");
  EXPECT_EQ(std::u16string(WizardText(kTextPass)), u"PASS");
  EXPECT_EQ(std::u16string(WizardText(kTextAngleFailedAt)), u"Failed to compensate camera angle at %s.");
  session.setLanguage(plat::ResourceLanguage::English);
  LoadWizardTexts();
  EXPECT_EQ(std::u16string(WizardText(kTextDisconnected)), u"已断开");
  EXPECT_EQ(std::u16string(WizardText(0)), u"");
  EXPECT_EQ(std::u16string(WizardCameraName(2)), u"R Low");
  EXPECT_EQ(std::u16string(WizardCameraName(4)), u"");
}

}  // namespace
