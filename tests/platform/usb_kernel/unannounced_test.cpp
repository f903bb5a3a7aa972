// A sensor that nobody announces, as where no udev runs (a container, WSL with usbip) or where its
// announcement was lost: every look at the bus sees the sensor as sysfs shows it then, so that it
// is listed and opened at the address it came back at after the switch to streaming, and no
// longer listed once it is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/sensor_models.h"
#include "kernel_fixture.h"

namespace {

using namespace usb_kernel_test;

class Unannounced : public DeviceChangeTest {
 protected:
  // Lets the changes of the plug arrive, so that what follows counts alone.
  void settleChanges() {
    while (loopSeesAChange(200)) {
    }
  }
  // The instance part of a WinUSB path the backend makes for the device at the usbfs node
  // (/dev/bus/usb/BBB/DDD): the bus and the address the kernel gave this enumeration.
  static std::u16string instanceOf(const std::string& usbfsNode) {
    const std::string text = "#usb&" + std::to_string(std::stoi(usbfsNode.substr(13, 3))) + "&" +
                             std::to_string(std::stoi(usbfsNode.substr(17))) + "#";
    return {text.begin(), text.end()};
  }
};

TEST_F(Unannounced, ASensorIsListedAndOpenedAtItsNewAddressAndNotListedOnceGone) {
  kernel().stopAnnouncing();
  auto sensor = plug(4);
  switchToStreaming(*sensor);
  ASSERT_EQ(sensor->streamMode(), 1);

  const auto paths = listInterfaces(sensor->winUsbInterfaceGuid());
  ASSERT_EQ(paths.size(), 1u);
  const std::string node = kernel().usbfsNode(*sensor);
  EXPECT_NE(paths[0].find(instanceOf(node)), std::u16string::npos);
  HANDLE file = openInterface(paths[0]);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  // The open claimed the vendor interface on the node of this enumeration.
  const auto calls = kernel().calls();
  EXPECT_NE(std::ranges::find(calls, usb_kernel::KernelCall{node, "claim", 0}), calls.end());

  kernel().unplug(*sensor);
  EXPECT_TRUE(listInterfaces(sensor->winUsbInterfaceGuid()).empty());
  EXPECT_TRUE(listInterfaces(hidGuid()).empty());
  EXPECT_EQ(changes_, 0);  // nothing of it was ever heard
}

TEST_F(Unannounced, TheStreamingSwitchFindsTheSensorAgainAtItsNewAddress) {
  auto sensor = plug(8);
  auto device = CreateTouchDevice(8);
  ASSERT_EQ(device->Open(), kOpenConnected);
  settleChanges();
  const int heard = changes_;
  const std::string idleNode = kernel().usbfsNode(*sensor);
  kernel().stopAnnouncing();

  EXPECT_EQ(device->SetWinUsbMode(1), kOpenConnected);
  const std::string streamingNode = kernel().usbfsNode(*sensor);
  EXPECT_NE(streamingNode, idleNode);
  device->SetCaptureMode(3, 0);
  std::vector<BYTE> frame(1 << 16);
  DWORD read = static_cast<DWORD>(frame.size());
  ASSERT_TRUE(device->ReadBulk(frame.data(), read));
  EXPECT_EQ(frame[30] | frame[31] << 8, 0xABCD);
  // The frame came through the vendor interface claimed on the node of the new enumeration.
  const auto calls = kernel().calls();
  EXPECT_NE(std::ranges::find(calls, usb_kernel::KernelCall{streamingNode, "claim", 0}), calls.end());
  EXPECT_FALSE(loopSeesAChange(200));
  EXPECT_EQ(changes_, heard);
}

}  // namespace
