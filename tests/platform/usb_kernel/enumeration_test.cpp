// What hidapi's and libusb's enumeration find of a plugged sensor through the mocked kernel's
// sysfs, for every model: its HID interface with ids, strings and capabilities while it is idle,
// and its WinUSB interface with descriptors and pipe while it streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "device/sensor_models.h"
#include "kernel_fixture.h"
#include "win/errors.h"
#include "win/handle.h"
#include "win/time.h"
#include "win/winusb.h"

namespace {

using namespace usb_kernel_test;

class Enumeration : public MockedKernelTest {};

std::u16string hidString(BOOLEAN (*read)(HANDLE, PVOID, ULONG), HANDLE handle) {
  std::array<char16_t, 64> text{};
  if (!read(handle, text.data(), sizeof text)) return u"(failed)";
  return text.data();
}

std::u16string idsInPath(const plat::UsbDeviceIdentity& id) {
  char text[32];
  std::snprintf(text, sizeof text, "#vid_%04x&pid_%04x#", id.vendorId, id.productId);
  return std::u16string(text, text + std::strlen(text));
}

TEST_F(Enumeration, AnIdleSensorOfEveryModelShowsItsHidInterfaceOnly) {
  for (int model = 1; model <= 8; ++model) {
    SCOPED_TRACE(model);
    sim::SensorConfig config;
    config.model = model;
    config.serial = u"SN" + std::u16string(1, static_cast<char16_t>(u'0' + model));
    auto sensor = plug(config);
    const plat::UsbDeviceIdentity id = sensor->identity();

    const auto paths = listInterfaces(hidGuid());
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_NE(paths[0].find(idsInPath(id)), std::u16string::npos);
    EXPECT_TRUE(listInterfaces(sensor->winUsbInterfaceGuid()).empty());

    HANDLE handle = openInterface(paths[0]);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    ASSERT_TRUE(HidD_GetAttributes(handle, &attributes));
    EXPECT_EQ(attributes.VendorID, id.vendorId);
    EXPECT_EQ(attributes.ProductID, id.productId);
    EXPECT_EQ(attributes.VersionNumber, id.release);
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    ASSERT_TRUE(HidD_GetPreparsedData(handle, &preparsed));
    HIDP_CAPS caps{};
    ASSERT_EQ(HidP_GetCaps(preparsed, &caps), HIDP_STATUS_SUCCESS);
    HidD_FreePreparsedData(preparsed);
    EXPECT_EQ(caps.UsagePage, 0xFF00);
    EXPECT_EQ(caps.Usage, 0x0001);
    EXPECT_EQ(caps.FeatureReportByteLength, 9);  // eight packet bytes after report id 0
    EXPECT_EQ(hidString(HidD_GetSerialNumberString, handle), config.serial);
    EXPECT_EQ(hidString(HidD_GetProductString, handle), id.product);
    EXPECT_EQ(hidString(HidD_GetManufacturerString, handle), id.manufacturer);
    CloseHandle(handle);
    kernel().unplug(*sensor);
  }
}

TEST_F(Enumeration, AStreamingSensorAddsItsWinUsbInterfaceWithDescriptorsAndBulkPipe) {
  auto sensor = plug(4);
  const std::string idleNode = kernel().usbfsNode(*sensor);
  switchToStreaming(*sensor);
  ASSERT_EQ(sensor->streamMode(), 1);
  EXPECT_EQ(listInterfaces(hidGuid()).size(), 1u);
  const auto paths = listInterfaces(sensor->winUsbInterfaceGuid());
  ASSERT_EQ(paths.size(), 1u);
  // A new enumeration, at a new address.
  EXPECT_NE(kernel().usbfsNode(*sensor), idleNode);
  EXPECT_NE(paths[0].find(u"#usb&1&"), std::u16string::npos);

  HANDLE file = openInterface(paths[0]);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  WINUSB_INTERFACE_HANDLE usb = nullptr;
  ASSERT_TRUE(WinUsb_Initialize(file, &usb));
  UCHAR device[18] = {};
  ULONG length = 0;
  ASSERT_TRUE(WinUsb_GetDescriptor(usb, USB_DEVICE_DESCRIPTOR_TYPE, 0, 0, device, sizeof device, &length));
  EXPECT_EQ(std::vector<UCHAR>(device, device + length), sensor->descriptor(1, 0, 0).value());
  UCHAR serial[64] = {};
  ASSERT_TRUE(WinUsb_GetDescriptor(usb, USB_STRING_DESCRIPTOR_TYPE, device[16], 0x0409, serial, sizeof serial,
                                   &length));
  EXPECT_EQ(std::vector<UCHAR>(serial, serial + length), sensor->descriptor(3, device[16], 0x0409).value());
  WINUSB_PIPE_INFORMATION pipe{};
  ASSERT_TRUE(WinUsb_QueryPipe(usb, 0, 0, &pipe));
  EXPECT_EQ(pipe.PipeType, UsbdPipeTypeBulk);
  EXPECT_EQ(pipe.PipeId, 0x81);
  EXPECT_FALSE(WinUsb_QueryPipe(usb, 0, 1, &pipe));

  // libusb claimed the vendor interface, number 0, on the new node; the descriptors came from
  // the sensor over endpoint 0.
  const std::string node = kernel().usbfsNode(*sensor);
  const auto calls = kernel().calls();
  EXPECT_NE(std::ranges::find(calls, usb_kernel::KernelCall{node, "claim", 0}), calls.end());
  EXPECT_TRUE(std::ranges::any_of(calls, [&](const usb_kernel::KernelCall& call) {
    return call.node == node && call.request == "control-in" && call.value == 0x0100 && call.error == 0;
  }));
  WinUsb_Free(usb);
  CloseHandle(file);
}

// A configuration may list the HID interface before the vendor interface: the backend finds the
// vendor interface by its class and claims, reads and releases it by its own number.
TEST_F(Enumeration, TheVendorInterfaceIsClaimedAndReadByItsOwnNumberWhereverTheConfigurationListsIt) {
  using Order = usb_kernel::MockedKernel::InterfaceOrder;
  const struct {
    Order order;
    unsigned vendorNumber;
  } cases[] = {{Order::kVendorFirst, 0}, {Order::kHidFirst, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vendorNumber);
    sim::SensorConfig config;
    config.model = 8;
    auto sensor = plug(config, c.order);
    std::string node;
    {
      auto device = CreateTouchDevice(8);
      ASSERT_EQ(device->Open(), kOpenConnected);
      ASSERT_EQ(device->SetWinUsbMode(1), kOpenConnected);
      node = kernel().usbfsNode(*sensor);
      device->SetCaptureMode(3, 0);
      std::vector<BYTE> frame(1 << 16);
      DWORD read = static_cast<DWORD>(frame.size());
      ASSERT_TRUE(device->ReadBulk(frame.data(), read));
      EXPECT_EQ(frame[30] | frame[31] << 8, 0xABCD);
    }
    // The listing opens the interface once to see that it opens, the pipe once more to keep it.
    int claimed = 0;
    int released = 0;
    for (const auto& call : kernel().calls()) {
      if (call.node != node || (call.request != "claim" && call.request != "release")) continue;
      EXPECT_EQ(call.value, c.vendorNumber) << call.request;
      (call.request == "claim" ? claimed : released)++;
    }
    EXPECT_GT(claimed, 0);
    EXPECT_EQ(released, claimed);
    kernel().unplug(*sensor);
    kernel().clearCalls();
  }
}

}  // namespace
