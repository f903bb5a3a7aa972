#pragma once

// What the real backend of the device bus knows of the sensors: which USB devices carry each
// WinUSB interface class, where the udev rule that lets a user open them lives, and which sensor
// plugged in the user may not open, with what fixes it.
#include <cstdint>
#include <optional>
#include <string>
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

// Relative to the top of the source tree; a program installed apart has it beside itself.
constexpr std::string_view kSensorUdevRuleFile = "platform/udev/70-optical-touch-sensors.rules";
// The group the rule also opens the sensors to, for users away from the seat (a remote desktop,
// ssh -X, a second user), whom the rule's "uaccess" tag does not reach.
constexpr std::string_view kSensorGroup = "plugdev";

// What lets the user open a refused sensor where the program runs.
enum class RefusalFix {
  kInstallRule,  // udev runs: the rule is missing
  kJoinGroup,    // the node belongs to the sensors' group, which the user is not in (away from the seat)
  kGiveAccess,   // no udev runs here (a container, WSL): the node is given where the sensor is attached
};

// A sensor plugged in that the user may not open.
struct RefusedSensor {
  UsbId id;
  std::string node;    // "/dev/hidraw3", or "USB bus 1 device 7" for the streaming interface
  std::string reason;  // the system's words: "Permission denied"
  std::string file;    // the node's device file: "/dev/hidraw3", "/dev/bus/usb/001/007"
  RefusalFix fix = RefusalFix::kInstallRule;
};

// The sensor the real bus refused last, as long as that plug of it stays in and has not opened
// since; none on the virtual bus. A window that found no sensor names it with the fix.
std::optional<RefusedSensor> refusedSensor();

// The two lines that say it in a window: which sensor is refused, and what fixes it there.
struct RefusalLines {
  std::u16string refused;
  std::u16string fix;
};
RefusalLines refusalLines(const RefusedSensor& sensor);

}  // namespace plat
