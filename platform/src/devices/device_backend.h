#pragma once

// What the Win32 device functions need from a backend of the device bus, and the kernel
// objects that CreateFileW gives for opened HID and WinUSB interfaces.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plat/handles.h"
#include "plat/virtual_usb_device.h"

namespace plat {

struct HidCaps {
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
  std::uint16_t featureReportLength = 0;  // with the report id byte
};

// Every failing call sets the last error.
class HidDeviceFile : public KernelObject {
 public:
  virtual std::optional<UsbDeviceIdentity> identity() = 0;
  virtual std::optional<HidCaps> caps() = 0;
  virtual bool setFeature(std::span<const std::uint8_t> report) = 0;
  virtual bool getFeature(std::span<std::uint8_t> report) = 0;
};

// Every failing call sets the last error; a read time-out sets ERROR_SEM_TIMEOUT.
class UsbDeviceFile : public KernelObject {
 public:
  virtual std::optional<std::vector<std::uint8_t>> descriptor(std::uint8_t type, std::uint8_t index,
                                                              std::uint16_t languageId) = 0;
  virtual std::optional<UsbPipeInfo> pipe(std::uint8_t alternateSetting, std::uint8_t index) = 0;
  virtual bool readPipe(std::uint8_t endpoint, std::span<std::uint8_t> buffer, std::uint32_t timeoutMs,
                        bool autoClearStall, std::uint32_t& transferred) = 0;
  virtual bool flushPipe(std::uint8_t endpoint) = 0;
};

class DeviceBackend {
 public:
  virtual ~DeviceBackend() = default;
  // The paths of the present interfaces of one interface class, in a stable order.
  virtual std::vector<std::u16string> interfacePaths(const GUID& interfaceClass) = 0;
  // Null, with the last error set, when the path names no present interface or it does not open.
  virtual std::unique_ptr<KernelObject> open(std::u16string_view path) = 0;
};

// The backend the bus uses now (device_bus.cpp).
DeviceBackend& activeDeviceBackend();

}  // namespace plat
