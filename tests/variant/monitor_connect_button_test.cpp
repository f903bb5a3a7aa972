// The monitor window's "Connect" in each build: the monitor build always opens the sensor-adjust
// window after connecting, the tuning-wizard build only while Shift is held.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/hub_messages.h"
#include "app/lumetra_dlg.h"
#include "device/events.h"
#include "plat/device_bus.h"
#include "res/hub_ids.h"
#include "res/lumetra_ids.h"
#include "res/resources.h"
#include "sim/attach.h"
#include "support/registered_broadcaster.h"
#include "testkit/session.h"
#include "variant/build_variant.h"
#include "win/dialog.h"

namespace {

// Stands in for the hub: counts the sensor-adjust requests and their auto-open flag.
class HubRecorder : public CDialog {
 public:
  HubRecorder() : CDialog(res::hub::kTemplate) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_HUB_OPEN_SENSOR_ADJUST) {
      autoOpenFlags.push_back(static_cast<int>(lParam));
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
  std::vector<int> autoOpenFlags;
};

class MonitorConnectButton : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::deviceBus().useVirtual();
    res::InstallResources(res::Program::Halvex);
    hub_.Create(res::hub::kTemplate, nullptr);
    SetThrowerPostTarget(&hub_);
    sensor_ = sim::attachSensor(sim::SensorConfig{});
    monitor_ = std::make_unique<CLumetraDlg>();
    monitor_->Create(nullptr);
    // The start-up search connects and asks for the sensor-adjust window in both builds.
    EXPECT_TRUE(session_.runUntil([&] { return monitor_->Device() != nullptr; }, 10000));
    monitor_->OnBnClickedDisconnect();
    session_.advance(CLumetraDlg::kDeleteMs);
    EXPECT_EQ(monitor_->Device(), nullptr);
  }
  void TearDown() override {
    monitor_.reset();
    SetThrowerPostTarget(nullptr);
    sim::detachSensor(*sensor_);
  }
  void connect(bool shift) {
    session_.holdKey(VK_SHIFT, shift);
    session_.click(monitor_->GetSafeHwnd(), res::lumetra::kButtonConnect);
    session_.holdKey(VK_SHIFT, false);
    EXPECT_NE(monitor_->Device(), nullptr);
  }

  testkit::Session session_;
  test_support::RegisteredBroadcaster broadcaster_;
  HubRecorder hub_;
  std::shared_ptr<sim::Sensor> sensor_;
  std::unique_ptr<CLumetraDlg> monitor_;
};

TEST_F(MonitorConnectButton, OpensTheSensorAdjustWindowAsTheBuildSays) {
  connect(false);
  const std::vector<int> expected =
      kBuildVariant == BuildVariant::Monitor ? std::vector<int>{1, 1} : std::vector<int>{1};
  EXPECT_EQ(hub_.autoOpenFlags, expected);
}

TEST_F(MonitorConnectButton, ShiftOpensItInEitherBuild) {
  connect(true);
  EXPECT_EQ(hub_.autoOpenFlags, (std::vector<int>{1, 1}));
}

}  // namespace
