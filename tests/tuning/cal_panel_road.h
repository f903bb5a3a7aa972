#pragma once

// The calibration panel on its road: the hub, the monitor window connecting a simulated sensor
// and polling it as it does in the program, the panel opened for that sensor, and a finger that
// touches the screen where the calibration screen shows its marks. The screen lies on the sensor
// through a mapping with a known shear and shift, which the calibration has to take out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/hub_factory.h"
#include "app/hub_messages.h"
#include "app/lumetra_dlg.h"
#include "app/main_dlg.h"
#include "device/dev_record.h"
#include "device/events.h"
#include "device/touch_dev_base.h"
#include "plat/device_bus.h"
#include "plat/sent_input.h"
#include "res/lumetra_ids.h"
#include "res/resources.h"
#include "res/setting_panel_ids.h"
#include "sim/attach.h"
#include "sim/screen_mapping.h"
#include "support/cal_screen_rig.h"
#include "support/cal_screen_touch.h"
#include "support/registered_broadcaster.h"
#include "support/road_support.h"
#include "testkit/session.h"
#include "tuning/setting_panel_dlg.h"
#include "variant/build_variant.h"
#include "win/controls.h"
#include "win/win_app.h"

namespace cal_test {

class PanelRoad : public ::testing::Test {
 protected:
  PanelRoad() {
    plat::deviceBus().useVirtual();
    res::InstallResources(kBuildVariant == BuildVariant::TuningWizard ? res::Program::Tovanel
                                                                      : res::Program::Halvex);
    // Every window but the panel is a placeholder; the program's first window is the monitor,
    // which connects and polls the sensor as the window that owns a device does.
    ResetHubWindowFactories();
    SetHubWindowFactory(FirstSlot(), MakeHubWindowFactory<CLumetraDlg>());
    SetHubWindowFactory(HUB_SLOT_CALIBRATION, MakeHubWindowFactory<CSettingPanelDlg>());
    CSettingPanelDlg::SavedPosition() = {CSettingPanelDlg::kNoSavedPos, CSettingPanelDlg::kNoSavedPos};
    plat::clearSentInputs();
    mapping_.skewX = 0.4;
    mapping_.skewY = -0.25;
    mapping_.offset = {600, -400};
  }
  ~PanelRoad() override {
    hub_.reset();
    SetThrowerPostTarget(nullptr);
    if (sensor_) sim::detachSensor(*sensor_);
    ResetHubWindowFactories();
  }

  static int FirstSlot() { return kFirstWindowIsWizard ? HUB_SLOT_TUNING_WIZARD : HUB_SLOT_MONITOR; }

  void writeSettings(const std::string& calibrationSection) {
    WriteCalibrationSettings(session_, app_, calibrationSection);
  }
  // A sensor plugged in and the program started: the monitor connects it.
  void connect(int model) {
    sim::SensorConfig config;
    config.model = model;
    sensor_ = sim::attachSensor(config);
    hub_ = std::make_unique<CMainDlg>();
    SetThrowerPostTarget(hub_.get());
    hub_->Create(CMainDlg::IDD, nullptr);
    ASSERT_TRUE(wait([&] { return monitor() && monitor()->Device(); }, 20000));
  }
  // The monitor's "Calibration" button where the build shows it; the hidden button's message
  // otherwise.
  void openPanel() {
    if (kHideCalibrationButtons)
      hub_->PostMessage(WM_HUB_OPEN_KIND, HUB_KIND_CALIBRATION_PANEL, reinterpret_cast<LPARAM>(device()));
    else
      press(monitor()->GetSafeHwnd(), res::lumetra::kButtonCalibration);
    ASSERT_TRUE(wait([&] { return panel() != nullptr; }, 1000));
  }
  // "Precise calibration" or "Basic calibration": the screen comes up over a streaming sensor.
  void startCalibration(int button) {
    press(panel()->GetSafeHwnd(), button);
    ASSERT_TRUE(wait([&] { return screen() && screen()->Stage() == CCalScreenDlg::kStageSampling; }, 10000));
    pass(500);  // the calculation's warm-up and reference
  }

  // A finger on the mark the screen shows; false when the mark was not taken.
  bool touchShownMark(sim::ScreenPoint shift = {}) {
    return TouchShownMark(
        session_, *sensor_, mapping_, [this] { return screen(); }, shift);
  }
  bool takeAllMarks() {
    while (screen() && screen()->Stage() == CCalScreenDlg::kStageSampling)
      if (!touchShownMark()) return false;
    return wait([&] { return !screen() || screen()->Stage() >= CCalScreenDlg::kStageNodeError; }, 5000);
  }
  // Where the mouse goes for a finger held at the pixel (the last input the touch sent).
  std::optional<CPoint> mouseFor(sim::ScreenPoint at) {
    plat::clearSentInputs();
    const int finger = sim::touchScreen(sensor_->scene(), mapping_, at, plat::clock().now());
    pass(200);
    const auto inputs = plat::sentInputs();
    sensor_->scene().remove(finger);
    pass(100);
    if (inputs.empty()) return std::nullopt;
    const MOUSEINPUT& m = inputs.back().mouse;
    return CPoint(static_cast<int>(static_cast<long long>(m.dx) * 1920 / 65535),
                  static_cast<int>(static_cast<long long>(m.dy) * 1080 / 65535));
  }
  // A key held long enough for the screen's 100 ms key timer to see it.
  void holdKey(int vk) {
    session_.holdKey(vk, true);
    pass(150);
    session_.holdKey(vk, false);
    pass(10);
  }

  bool wait(const std::function<bool()>& condition, DWORD timeoutMs) {
    return e2e::WaitWhileStreaming(condition, timeoutMs);
  }
  void pass(DWORD ms) {
    wait([] { return false; }, ms);
  }
  // A button pressed while the sensor streams (the testkit's click waits for idle).
  void press(HWND dialog, int id) {
    PostMessageW(session_.control(dialog, id), BM_CLICK, 0, 0);
    pass(1);
  }

  CLumetraDlg* monitor() const {
    return hub_ ? dynamic_cast<CLumetraDlg*>(hub_->GetSlot(FirstSlot())) : nullptr;
  }
  CTouchDevBase* device() const { return monitor() ? monitor()->Device() : nullptr; }
  CSettingPanelDlg* panel() const {
    return hub_ ? dynamic_cast<CSettingPanelDlg*>(hub_->GetSlot(HUB_SLOT_CALIBRATION)) : nullptr;
  }
  CCalScreenDlg* screen() const { return panel() ? panel()->Screen() : nullptr; }
  const CalibrationData& deviceRecord() const {
    return DevRecord<DevRecordTable::kCalibrationData>(*device());
  }
  bool logged(std::u16string_view text) const {
    const HWND list = session_.control(monitor()->GetSafeHwnd(), res::lumetra::kLogList);
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      std::u16string line(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)), u'\0');
      SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
      if (line == text) return true;
    }
    return false;
  }

  testkit::Session session_;
  CWinApp app_;
  test_support::RegisteredBroadcaster broadcaster_;
  std::shared_ptr<sim::Sensor> sensor_;
  std::unique_ptr<CMainDlg> hub_;
  sim::ScreenMapping mapping_;
};

}  // namespace cal_test
