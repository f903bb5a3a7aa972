#pragma once

// A simulated sensor of a chosen model, opened, with a stand-in hub that records what the
// parameter window and its pages post to it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/device_call_hold.h"
#include "app/hub_messages.h"
#include "device/events.h"
#include "device/touch_dev_base.h"
#include "plat/device_bus.h"
#include "res/hub_ids.h"
#include "res/param_main_ids.h"
#include "res/resources.h"
#include "sim/attach.h"
#include "support/registered_broadcaster.h"
#include "support/sim_sensor_device.h"
#include "testkit/session.h"
#include "tools/param_calib_child_dlg.h"
#include "tools/param_main_dlg.h"
#include "win/dialog.h"
#include "win/file_dialog.h"
#include "win/message_box.h"
#include "win/window.h"

namespace param_test {

class HubRecorder : public CDialog {
 public:
  HubRecorder() : CDialog(res::hub::kTemplate) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_HUB_OPEN_KIND && message <= WM_HUB_CLOSE_ADJUST_DEBUG2) {
      requests.push_back(message);
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> requests;
};

class Thrower : public CMsgThrower {};

// The rectangle of a child in its parent's client coordinates.
inline RECT ChildRect(HWND child) {
  RECT rect{};
  ::GetWindowRect(child, &rect);
  POINT topLeft{rect.left, rect.top};
  ::ScreenToClient(::GetParent(child), &topLeft);
  return {topLeft.x, topLeft.y, topLeft.x + rect.right - rect.left, topLeft.y + rect.bottom - rect.top};
}

// The sensor and its device: openDevice and closeDevice (test_support::SimSensorDevice).
class SensorFixture : public ::testing::Test, protected test_support::SimSensorDevice {
 protected:
  void SetUp() override {
    plat::deviceBus().useVirtual();
    res::InstallResources(res::Program::Halvex);
    hub_.Create(res::hub::kTemplate, nullptr);
    SetThrowerPostTarget(&hub_);
  }
  void TearDown() override {
    closeDevice();
    SetThrowerPostTarget(nullptr);
  }
  // The packets the sensor took since the last clear.
  std::vector<std::array<std::uint8_t, 8>> sent() const { return sensor_->traffic().sentPackets(); }
  // What the monitor window does when its sensor is unplugged: the sensor goes, the device's
  // closing is announced, and the device is deleted (once no device call holds it).
  void unplug() {
    sim::detachSensor(*sensor_);
    throwEvent(EBC_DEV_CLOSING, device_.get(), BroadcastEvent::kAllCameras);
    CDeviceCallHold::DeleteDevice(std::move(device_));
  }
  // The sensor is unplugged while the first message box (or file dialog) is up; that one and
  // every later one is answered `answer` (a dialog with `file`). The texts are recorded in boxes_.
  void unplugInNextBox(int answer) {
    plat::setMessageBoxAnswerer([this, answer](const plat::MessageBoxRequest& box) -> std::optional<int> {
      if (device_) unplug();
      boxes_.push_back(box.text);
      return answer;
    });
  }
  void unplugInNextFileDialog(std::u16string file) {
    plat::setFileDialogAnswerer(
        [this, file](const plat::FileDialogRequest&) -> std::optional<std::u16string> {
          if (device_) unplug();
          return file;
        });
  }
  void throwEvent(int eventNumber, CTouchDevBase* device, int camera) {
    Thrower thrower;
    BroadcastEvent record;
    record.device = device;
    record.camera = camera;
    thrower.Throw(eventNumber, &record);
  }

  testkit::Session session_;
  test_support::RegisteredBroadcaster broadcaster_;
  HubRecorder hub_;
  std::vector<std::u16string> boxes_;
};

// The parameter window over a sensor, showing its lens tab.
class LensTabFixture : public SensorFixture {
 protected:
  static constexpr int kLensTab = 4;

  void TearDown() override {
    window_.reset();
    SensorFixture::TearDown();
  }
  void open(int model) {
    openDevice(model);
    window_ = std::make_unique<CParamMainDlg>(device_.get(), &hub_);
    ASSERT_TRUE(window_->Create(&hub_));
    session_.selectTab(window_->GetSafeHwnd(), res::param_main::kTab, kLensTab);
    session_.runUntilIdle();
  }
  CParamCalibChildDlg* lens(int camera) const {
    return static_cast<CParamCalibChildDlg*>(window_->GetPage(CParamMainDlg::kKindLens, camera));
  }

  std::unique_ptr<CParamMainDlg> window_;
};

}  // namespace param_test
