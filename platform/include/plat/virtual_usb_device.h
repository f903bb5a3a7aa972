#pragma once

// What the virtual backend of the device bus asks of an in-process USB device (the simulated
// sensor implements it). A device may expose a HID interface, a WinUSB interface, both or
// neither at a given moment: a sensor drops its HID interface while it re-enumerates and
// exposes its WinUSB interface only in streaming mode.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "win/types.h"

namespace plat {

struct UsbDeviceIdentity {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t release = 0;  // bcdDevice, the HID attributes' version number
  std::u16string manufacturer;
  std::u16string product;
  std::u16string serial;
};

struct UsbPipeInfo {
  std::uint8_t type = 0;      // USB transfer type: 2 = bulk
  std::uint8_t endpoint = 0;  // with the direction bit: 0x81 = IN 1
  std::uint16_t maxPacketSize = 0;
  std::uint8_t interval = 0;
};

enum class UsbReadStatus { Ok, Timeout, Error };

class VirtualUsbDevice {
 public:
  virtual ~VirtualUsbDevice() = default;

  virtual UsbDeviceIdentity identity() const = 0;

  // HID interface.
  virtual bool hidPresent() const = 0;
  virtual std::uint16_t hidUsagePage() const = 0;
  virtual std::uint16_t hidUsage() const = 0;
  virtual std::uint16_t hidFeatureReportLength() const = 0;  // with the report id byte
  // Feature report transfers; report[0] is the report id. False when the device does not take
  // or give the report (unplugged, no answer).
  virtual bool setFeature(std::span<const std::uint8_t> report) = 0;
  virtual bool getFeature(std::span<std::uint8_t> report) = 0;

  // WinUSB interface.
  virtual bool winUsbPresent() const = 0;
  virtual GUID winUsbInterfaceGuid() const = 0;
  // Standard descriptors as the device sends them (device descriptor type 1, string type 3);
  // nothing when the device does not answer.
  virtual std::optional<std::vector<std::uint8_t>> descriptor(std::uint8_t type, std::uint8_t index,
                                                              std::uint16_t languageId) const = 0;
  virtual std::optional<UsbPipeInfo> pipe(std::uint8_t alternateSetting, std::uint8_t index) const = 0;
  // Reads one transfer (one frame) from a bulk IN endpoint, waiting on the platform clock for up
  // to timeoutMs (0 = wait for ever). Nothing partial is returned on a time-out.
  virtual UsbReadStatus readPipe(std::uint8_t endpoint, std::span<std::uint8_t> buffer,
                                 std::uint32_t timeoutMs, std::uint32_t& transferred) = 0;
  virtual void flushPipe(std::uint8_t endpoint) = 0;
};

}  // namespace plat
