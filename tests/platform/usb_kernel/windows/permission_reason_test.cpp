// The three windows that connect a sensor, on the real bus behind the mocked kernel, with a sensor
// plugged in that the user may not open: where each shows that no sensor was found or connected,
// it names the sensor and the fix, and never in a box of its own.
#include <gtest/gtest.h>

#include "app/hub_first_window.h"
#include "app/hub_messages.h"
#include "app/lumetra_dlg.h"
#include "mocked_kernel.h"
#include "plat/device_bus.h"
#include "res/ccm_view_conn_ids.h"
#include "res/lumetra_ids.h"
#include "res/tuning_wiz_ids.h"
#include "sim/sensor.h"
#include "support/list_box.h"
#include "support/program_road.h"
#include "tools/ccm_view_conn_dlg.h"
#include "tuning/tuning_wiz_dlg.h"
#include "win/controls.h"

namespace {

using Access = usb_kernel::MockedKernel::Access;

class PermissionReason : public e2e::ProgramRoad {
 protected:
  PermissionReason() : ProgramRoad(res::Program::Halvex) {}
  void SetUp() override {
    const std::string why = usb_kernel::MockedKernel::unavailableReason();
    if (!why.empty()) GTEST_SKIP() << why;
    kernel().reset();
    plat::deviceBus().useReal();
    sim::SensorConfig config;
    config.model = 8;
    sensor_ = std::make_shared<sim::Sensor>(config);
    kernel().plug(sensor_, Access::kDenied);
    asAUser_ = std::make_unique<usb_kernel::WithoutFileOverride>();
  }
  void TearDown() override {
    if (!sensor_) return;
    hub_.reset();
    asAUser_.reset();
    ResetHubFirstWindowSlot();
    kernel().reset();
    plat::deviceBus().pollEvents();
    plat::deviceBus().useVirtual();
  }
  static usb_kernel::MockedKernel& kernel() { return usb_kernel::MockedKernel::instance(); }
  // The two lines, written out here as the user reads them.
  std::u16string refusedLine() const {
    std::u16string node;
    for (const char c : kernel().hidrawNode(*sensor_)) node += static_cast<char16_t>(c);
    return u"The touch sensor 1477:1024 (" + node +
           u") is connected but cannot be opened: Permission denied.";
  }
  static constexpr std::u16string_view kFixLine =
      u"Fix: sudo cp platform/udev/70-optical-touch-sensors.rules /etc/udev/rules.d/ and plug it in again; "
      u"away from the seat also sudo usermod -aG plugdev $USER and log in again.";
  std::u16string message() const { return refusedLine() + u"\r\n" + std::u16string(kFixLine); }

  std::vector<std::u16string> monitorLog() const {
    return test_support::listBoxLines(
        session_.control(hub_->GetSlot(HUB_SLOT_MONITOR)->GetSafeHwnd(), res::lumetra::kLogList));
  }

  std::shared_ptr<sim::Sensor> sensor_;
  std::unique_ptr<usb_kernel::WithoutFileOverride> asAUser_;
};

TEST_F(PermissionReason, TheMonitorLogsTheRefusedSensorAndItsFixInPlaceOfNoSensorFound) {
  start();
  ASSERT_TRUE(wait([&] { return !monitorLog().empty(); }, 20000));
  pass(100);
  EXPECT_EQ(monitorLog(), (std::vector<std::u16string>{refusedLine(), std::u16string(kFixLine)}));

  // Gone: the search says what the monitor says of no sensor.
  kernel().unplug(*sensor_);
  session_.click(hub_->GetSlot(HUB_SLOT_MONITOR)->GetSafeHwnd(), res::lumetra::kButtonConnect);
  ASSERT_TRUE(wait([&] { return monitorLog().size() == 3; }, 20000));
  EXPECT_EQ(monitorLog().back(), u"No supported sensor is found.");
}

TEST_F(PermissionReason, TheViewerShowsTheRefusedSensorAndItsFixUnderDisconnected) {
  SetHubFirstWindowSlot(HUB_SLOT_CCM_VIEWER);
  start();
  const HWND viewer = hub_->GetSlot(HUB_SLOT_CCM_VIEWER)->GetSafeHwnd();
  ASSERT_TRUE(wait([&] { return !session_.text(viewer, res::ccm_view_conn::kMessage).empty(); }, 20000));
  EXPECT_EQ(session_.text(viewer, res::ccm_view_conn::kMessage), message());
  EXPECT_EQ(session_.text(viewer, res::ccm_view_conn::kStatus), u"Disconnected");
}

TEST_F(PermissionReason, TheWizardShowsTheRefusedSensorAndItsFixInItsMessageBoxUntilItGoes) {
  SetHubFirstWindowSlot(HUB_SLOT_TUNING_WIZARD);
  start();
  const HWND wizard = hub_->GetSlot(HUB_SLOT_TUNING_WIZARD)->GetSafeHwnd();
  ASSERT_TRUE(wait([&] { return session_.text(wizard, res::tuning_wiz::kMessageBox) == message(); }, 20000));
  EXPECT_EQ(session_.text(wizard, res::tuning_wiz::kStatusLabel), u"Disconnected");

  // Unplugged: the search on its change finds nothing refused any more.
  kernel().unplug(*sensor_);
  EXPECT_TRUE(wait([&] { return session_.text(wizard, res::tuning_wiz::kMessageBox).empty(); }, 20000));
}

}  // namespace
