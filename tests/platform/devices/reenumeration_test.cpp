// The sensor's streaming switch as the bus sees it: the HID interface vanishes and comes back
// with a WinUSB interface, and an unplugged device fails every transfer.
#include "support/fake_usb_device.h"
#include "win/hid.h"
#include "win/winusb.h"

namespace {

using devices_test::hidGuid;
using devices_test::kStreamGuid;
using devices_test::listInterfaces;
using devices_test::openInterface;

// attach() and the counter changes come from VirtualBusTest; changes is 1 after one attach, and
// each later bus event checked here adds one, so the trace in these tests runs 1, 2, 3.
class Reenumeration : public devices_test::VirtualBusTest {};

TEST_F(Reenumeration, HidVanishesAndComesBackWithWinUsbAndOldHandlesStopWorking) {
  auto device = attach();
  ASSERT_EQ(changes, 1);
  // This handle is opened while the HID interface exists and is kept across both re-enumerations
  // to show it never recovers.
  HANDLE before = openInterface(listInterfaces(hidGuid()).at(0));
  BYTE report[9] = {};

  // Changing the flag only edits the device; reenumerated is what publishes the new interface set
  // and raises one change, taking changes from 1 to 2.
  device->hid = false;
  plat::deviceBus().reenumerated(*device);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(listInterfaces(hidGuid()).empty());
  // winUsb is still false at this point, so the stream class is empty as well as the HID class.
  EXPECT_TRUE(listInterfaces(kStreamGuid).empty());
  EXPECT_FALSE(HidD_SetFeature(before, report, sizeof report));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);

  device->hid = true;
  // Both flags are set before the second reenumerated call, so one notification (changes 3) brings
  // back one HID and one stream interface together.
  device->winUsb = true;
  plat::deviceBus().reenumerated(*device);
  EXPECT_EQ(changes, 3);
  const auto hid = listInterfaces(hidGuid());
  ASSERT_EQ(hid.size(), 1u);
  EXPECT_EQ(listInterfaces(kStreamGuid).size(), 1u);

  // The interface is back, but a handle from before the re-enumeration stays dead.
  EXPECT_FALSE(HidD_GetFeature(before, report, sizeof report));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  // Only a handle opened from the listing made after re-enumeration reaches the device again.
  HANDLE after = openInterface(hid[0]);
  EXPECT_TRUE(HidD_SetFeature(after, report, sizeof report));
  // The dead handle still has to be closed like the live one.
  plat::closeHandle(before);
  plat::closeHandle(after);
}

// Here reenumerated is never called: clearing the flag is enough for the transfer to fail at once.
TEST_F(Reenumeration, ATransferWhileAnInterfaceIsAbsentFailsBeforeAnyNotification) {
  auto device = attach();
  HANDLE handle = openInterface(listInterfaces(hidGuid()).at(0));
  device->hid = false;
  BYTE report[9] = {};
  EXPECT_FALSE(HidD_SetFeature(handle, report, sizeof report));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  // lastSet stays empty, so the report never reached the device before the failure.
  EXPECT_TRUE(device->lastSet.empty());
  plat::closeHandle(handle);
}

TEST_F(Reenumeration, UnplugFailsEveryTransferOnOpenHandles) {
  auto device = attach();
  device->winUsb = true;
  // One queued frame and the flush counter are checked after the unplug to show that no read or
  // flush reached the device.
  device->frames = {std::vector<std::uint8_t>(64)};
  HANDLE hid = openInterface(listInterfaces(hidGuid()).at(0));
  HANDLE file = openInterface(listInterfaces(kStreamGuid).at(0));
  WINUSB_INTERFACE_HANDLE usb = nullptr;
  ASSERT_TRUE(WinUsb_Initialize(file, &usb));

  plat::deviceBus().detach(*device);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(listInterfaces(hidGuid()).empty());

  BYTE report[9] = {};
  HIDD_ATTRIBUTES attributes{};
  PHIDP_PREPARSED_DATA preparsed = nullptr;
  char16_t text[32];
  UCHAR buffer[64];
  ULONG length = 0;
  WINUSB_PIPE_INFORMATION pipe{};
  // The calls run inside the braced initializer, which evaluates its elements left to right, so
  // they all happen after the detach and in the order listed.
  const std::pair<const char*, bool> transfers[] = {
      {"SetFeature", HidD_SetFeature(hid, report, sizeof report)},
      {"GetFeature", HidD_GetFeature(hid, report, sizeof report)},
      {"GetAttributes", HidD_GetAttributes(hid, &attributes)},
      {"GetPreparsedData", HidD_GetPreparsedData(hid, &preparsed)},
      {"GetSerialNumberString", HidD_GetSerialNumberString(hid, text, sizeof text)},
      {"GetDescriptor", WinUsb_GetDescriptor(usb, USB_DEVICE_DESCRIPTOR_TYPE, 0, 0, buffer, 18, &length)},
      {"QueryPipe", WinUsb_QueryPipe(usb, 0, 0, &pipe)},
      {"ReadPipe", WinUsb_ReadPipe(usb, 0x81, buffer, sizeof buffer, &length, nullptr)},
      {"FlushPipe", WinUsb_FlushPipe(usb, 0x81)},
  };
  // The name is streamed into each failure message so a failing call can be identified.
  for (const auto& [name, ok] : transfers) EXPECT_FALSE(ok) << name;
  // GetLastError is read once, after every call, so this checks the error left by the last one,
  // FlushPipe.
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_EQ(device->frames.size(), 1u);
  EXPECT_EQ(device->flushes, 0);

  WinUsb_Free(usb);
  plat::closeHandle(file);
  plat::closeHandle(hid);
  // Detaching a device that is not on the bus changes nothing.
  plat::deviceBus().detach(*device);
  EXPECT_EQ(changes, 2);
}

}  // namespace
