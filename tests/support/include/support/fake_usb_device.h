/*
 * FakeUsbDevice answers the virtual bus's calls from public fields that a test sets before
 * attach() and reads afterwards. The feature report is echoed back, the descriptors are built from
 * id, and the bulk IN pipe hands out frames queued by the test, recording each timeout and flush.
 * listInterfaces and openInterface reach such devices through the same SetupAPI and CreateFile
 * calls the programs make. VirtualBusTest switches to the virtual clock and bus, counts
 * device-change notifications, and detaches whatever it attached.
 */
#pragma once

// A small stand-in for a USB device on the virtual bus: an echoing feature report, a device and
// a serial string descriptor, one bulk IN pipe fed from a queue of frames.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "plat/clock.h"
#include "plat/device_bus.h"
#include "plat/device_change.h"
#include "plat/handles.h"
#include "plat/virtual_usb_device.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/hid.h"
#include "win/setupapi.h"

namespace devices_test {

// This is the interface class winUsbInterfaceGuid reports, so listInterfaces(kStreamGuid) finds
// devices with winUsb set.
inline const GUID kStreamGuid{0x7625B1A0, 0x75ED, 0x4B01, {0xBC, 0x9A, 0x72, 0x18, 0xDA, 0x8B, 0x1B, 0xAD}};

class FakeUsbDevice : public plat::VirtualUsbDevice {
 public:
  plat::UsbDeviceIdentity id{0x1477, 0x1024, 0x0213, u"Maker", u"HID-Quad", u"SN1234"};
  bool hid = true;
  bool winUsb = false;
  std::vector<std::uint8_t> lastSet;
  std::deque<std::vector<std::uint8_t>> frames;
  std::uint32_t lastTimeoutMs = 0;
  int flushes = 0;

  plat::UsbDeviceIdentity identity() const override { return id; }
  bool hidPresent() const override { return hid; }
  std::uint16_t hidUsagePage() const override { return 0xFF00; }
  std::uint16_t hidUsage() const override { return 1; }
  std::uint16_t hidFeatureReportLength() const override { return 9; }
  bool setFeature(std::span<const std::uint8_t> report) override {
    lastSet.assign(report.begin(), report.end());
    return true;
  }
  // Answers with the last report it was given, as a sensor echoes a query.
  bool getFeature(std::span<std::uint8_t> report) override {
    // Before any setFeature, lastSet is empty, so a non-empty query fails.
    if (lastSet.size() != report.size()) return false;
    std::copy(lastSet.begin(), lastSet.end(), report.begin());
    return true;
  }
  bool winUsbPresent() const override { return winUsb; }
  GUID winUsbInterfaceGuid() const override { return kStreamGuid; }
  std::optional<std::vector<std::uint8_t>> descriptor(std::uint8_t type, std::uint8_t index,
                                                      std::uint16_t) const override {
    // An 18-byte device descriptor with USB 2.00, a 64-byte control packet, string indices 1, 2
    // and 3 for maker, product and serial, and one configuration.
    if (type == 1 && index == 0)
      return std::vector<std::uint8_t>{18,
                                       1,
                                       0x00,
                                       0x02,
                                       0,
                                       0,
                                       0,
                                       64,
                                       LOBYTE(id.vendorId),
                                       HIBYTE(id.vendorId),
                                       LOBYTE(id.productId),
                                       HIBYTE(id.productId),
                                       LOBYTE(id.release),
                                       HIBYTE(id.release),
                                       1,
                                       2,
                                       3,
                                       1};
    if (type == 3 && index == 3) {
      // The length byte counts its own two bytes plus two per UTF-16 unit, so "SN1234" gives 14.
      std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(2 + 2 * id.serial.size()), 3};
      for (char16_t c : id.serial) bytes.insert(bytes.end(), {LOBYTE(c), HIBYTE(c)});
      return bytes;
    }
    return std::nullopt;
  }
  std::optional<plat::UsbPipeInfo> pipe(std::uint8_t alternateSetting, std::uint8_t index) const override {
    // Only one pipe exists: bulk (type 2), IN endpoint 0x81, 512-byte packets.
    if (alternateSetting != 0 || index != 0) return std::nullopt;
    return plat::UsbPipeInfo{2, 0x81, 512, 0};
  }
  plat::UsbReadStatus readPipe(std::uint8_t, std::span<std::uint8_t> buffer, std::uint32_t timeoutMs,
                               std::uint32_t& transferred) override {
    lastTimeoutMs = timeoutMs;
    // An empty queue spends the whole timeout on the plat clock before reporting Timeout, so
    // virtual time moves as a real wait would.
    if (frames.empty()) {
      plat::clock().sleep(plat::millis(timeoutMs));
      return plat::UsbReadStatus::Timeout;
    }
    const auto frame = frames.front();
    frames.pop_front();
    // A frame too big for the buffer has already been popped, so it is lost.
    if (frame.size() > buffer.size()) return plat::UsbReadStatus::Error;
    std::copy(frame.begin(), frame.end(), buffer.begin());
    transferred = static_cast<std::uint32_t>(frame.size());
    return plat::UsbReadStatus::Ok;
  }
  void flushPipe(std::uint8_t) override { ++flushes; }
};

inline GUID hidGuid() {
  GUID guid{};
  HidD_GetHidGuid(&guid);
  return guid;
}

// Lists interface paths the way the programs do: size query, a detail record sized by it with
// cbSize 6, the path read from it.
inline std::vector<std::u16string> listInterfaces(const GUID& interfaceClass) {
  std::vector<std::u16string> paths;
  HDEVINFO set =
      SetupDiGetClassDevsW(&interfaceClass, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
  EXPECT_NE(set, INVALID_HANDLE_VALUE);
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &interfaceClass, index, &data); ++index) {
    DWORD required = 0;
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &required, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    std::vector<std::uint8_t> storage(required);
    auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(storage.data());
    // cbSize is set as the programs set it, not to sizeof the record.
    detail->cbSize = 6;
    EXPECT_TRUE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, required, nullptr, nullptr));
    paths.emplace_back(detail->DevicePath);
    // required is the 4-byte cbSize field plus the UTF-16 path and its terminator, so a 50-unit
    // path needs 106 bytes.
    EXPECT_EQ(required, 4 + 2 * (paths.back().size() + 1));
  }
  // The loop ends only when enumeration fails, and that failure must be the list's end and not
  // some other error.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
  return paths;
}

// Opens an interface path the way the device code does.
inline HANDLE openInterface(const std::u16string& path) {
  return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

// The virtual bus on the virtual clock, with a count of device-change notifications; every
// device a test attaches is detached again.
class VirtualBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::clock().setMode(plat::ClockMode::Virtual);
    plat::deviceBus().useVirtual();
    // Every device change on the bus raises changes by one.
    plat::setDeviceChangeListener([this] { ++changes; });
  }
  void TearDown() override {
    // Devices stay attached to the bus across tests unless detached here. The listener is cleared
    // because its lambda holds this fixture.
    for (const auto& device : devices) plat::deviceBus().detach(*device);
    plat::setDeviceChangeListener({});
  }
  std::shared_ptr<FakeUsbDevice> attach() {
    auto device = std::make_shared<FakeUsbDevice>();
    // The fixture keeps a shared reference so that TearDown can still detach the device after the
    // test drops its own.
    devices.push_back(device);
    plat::deviceBus().attach(device);
    return device;
  }

  int changes = 0;
  std::vector<std::shared_ptr<FakeUsbDevice>> devices;
};

}  // namespace devices_test
