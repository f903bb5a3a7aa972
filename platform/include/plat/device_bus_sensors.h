#pragma once

// What the real backend of the device bus knows of the sensors: which USB devices carry each
// WinUSB interface class, and where the udev rule that lets a user open them lives.
#include <cstdint>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace plat {

struct UsbId {
  std::uint16_t vendorId;
  std::uint16_t productId;
  friend bool operator==(const UsbId&, const UsbId&) = default;
};

// The vendor and product ids of the sensor models whose WinUSB interface has this class; none
// for any other GUID.
std::vector<UsbId> sensorUsbIds(const GUID& winUsbInterface);
bool isSensorUsbId(UsbId id);

// Relative to the top of the source tree.
constexpr std::string_view kSensorUdevRuleFile = "platform/udev/70-optical-touch-sensors.rules";

}  // namespace plat
