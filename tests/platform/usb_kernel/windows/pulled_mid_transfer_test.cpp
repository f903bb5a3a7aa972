// The windows that stream a sensor, on the real bus behind the mocked kernel, with the sensor
// pulled out in the middle of a bulk read: the read ends with a protocol error, as a real pull
// often ends it before the device is gone, then the device goes. The window stays, finds the loss
// once through the poll's link check, and connects the sensor again when it is plugged back in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/hub_first_window.h"
#include "app/hub_messages.h"
#include "device/events.h"
#include "mocked_kernel.h"
#include "real_bus_road.h"
#include "res/lumetra_ids.h"
#include "sim/sensor.h"
#include "win/controls.h"

namespace {

class PulledMidTransfer : public e2e::RealBusRoad {
 protected:
  std::shared_ptr<sim::Sensor> plugSensor() {
    sim::SensorConfig config;
    config.model = 8;
    auto sensor = std::make_shared<sim::Sensor>(config);
    kernel().plug(sensor);
    return sensor;
  }
  // Bulk reads of the node that ended with the URB status (0: frames received).
  static int bulkReads(const std::string& node, int status) {
    const auto calls = kernel().calls();
    return static_cast<int>(std::ranges::count_if(calls, [&](const usb_kernel::KernelCall& call) {
      return call.node == node && call.request == "bulk-in" && call.error == status &&
             (status != 0 || call.length > 0);
    }));
  }
  // Frames flow from the sensor's streaming interface.
  bool streams(const sim::Sensor& sensor) {
    return wait(
        [&] {
          const std::string node = kernel().usbfsNode(sensor);
          return sensor.streamMode() == 1 && !node.empty() && bulkReads(node, 0) >= 10;
        },
        30000);
  }
};

// The viewer and the wizard connect again on the device change; the monitor by its button.
TEST_F(PulledMidTransfer, EachStreamingWindowSurvivesLosesTheSensorOnceAndConnectsItAgain) {
  const struct {
    HubSlot slot;
    bool byConnectButton;
  } windows[] = {{HUB_SLOT_CCM_VIEWER, false}, {HUB_SLOT_TUNING_WIZARD, false}, {HUB_SLOT_MONITOR, true}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.slot);
    restart();
    kernel().reset();
    events_.events.clear();
    SetHubFirstWindowSlot(w.slot);
    auto sensor = plugSensor();
    start();
    ASSERT_TRUE(streams(*sensor));
    const HWND window = hub_->GetSlot(w.slot)->GetSafeHwnd();

    const std::string node = kernel().usbfsNode(*sensor);
    kernel().failBulkReadsAsPulled(*sensor);
    ASSERT_TRUE(wait([&] { return bulkReads(node, EPROTO) >= 3; }, 10000));
    kernel().unplug(*sensor);
    ASSERT_TRUE(wait([&] { return events_.count(EBC_DEV_LOST) > 0; }, 20000));
    pass(3000);
    EXPECT_EQ(events_.count(EBC_DEV_LOST), 1);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(hub_->GetSlot(w.slot)->GetSafeHwnd(), window);

    auto again = plugSensor();
    // Posted: the testkit's click waits for an idle that a streaming window never reaches.
    if (w.byConnectButton)
      PostMessageW(session_.control(window, res::lumetra::kButtonConnect), BM_CLICK, 0, 0);
    EXPECT_TRUE(streams(*again));
    EXPECT_EQ(events_.count(EBC_DEV_LOST), 1);
  }
}

}  // namespace
