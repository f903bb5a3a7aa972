// Devices that come and go on the real bus reach the windows through the message loop, which
// nobody has to ask: udev's events for a sensor's USB device and for its hidraw node are each a
// change, so that a sensor whose HID interface comes a moment after its USB device is looked for
// again.
#include <gtest/gtest.h>

#include "kernel_fixture.h"

namespace {

using namespace usb_kernel_test;
using Node = usb_kernel::MockedKernel::Node;

class HotPlug : public DeviceChangeTest {
 protected:
  // Lets the changes still under way arrive, so that the next one counts alone.
  void settleChanges() {
    while (loopSeesAChange(200)) {
    }
  }
};

TEST_F(HotPlug, APlugAndAnUnplugReachTheMessageLoop) {
  auto sensor = plug(8);
  EXPECT_TRUE(loopSeesAChange());
  settleChanges();
  kernel().unplug(*sensor);
  EXPECT_TRUE(loopSeesAChange());
}

TEST_F(HotPlug, TheUsbDeviceAndTheHidrawNodeAreEachAChangeOfTheirOwn) {
  auto sensor = plug(8);
  settleChanges();
  for (const Node node : {Node::kUsbDevice, Node::kHidraw}) {
    for (const char* action : {"add", "change", "remove"}) {
      SCOPED_TRACE(std::string(node == Node::kUsbDevice ? "USB device " : "hidraw node ") + action);
      kernel().announce(*sensor, node, action);
      EXPECT_TRUE(loopSeesAChange());
      settleChanges();
    }
  }
}

// A burst that overruns udev's socket, or a socket gone for good, is one change (something
// changed that was not heard), and the watcher goes on: an unplug and a plug after it are heard.
TEST_F(HotPlug, WatcherKeepsWatchingAfterItsUdevSocketFails) {
  using Fault = usb_kernel::MockedKernel::UdevSocketFault;
  for (const Fault fault : {Fault::kOverrun, Fault::kGone}) {
    SCOPED_TRACE(fault == Fault::kOverrun ? "overrun" : "gone");
    auto sensor = plug(8);
    settleChanges();
    const int before = changes_;
    kernel().failUdevSocket(*sensor, fault);
    EXPECT_TRUE(loopSeesAChange(5000));  // a gone socket is made again after a pause
    settleChanges();
    EXPECT_EQ(changes_ - before, 1);

    kernel().unplug(*sensor);
    EXPECT_TRUE(loopSeesAChange());
    settleChanges();
    auto again = plug(8);
    EXPECT_TRUE(loopSeesAChange());
    settleChanges();
    kernel().unplug(*again);
    settleChanges();
  }
}

}  // namespace
