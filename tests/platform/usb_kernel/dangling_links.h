#pragma once

// umockdev removes a device's own class and bus links, but not those of the devices under it (a
// USB device's interfaces, its HID device), which point nowhere from then on. Left there, they
// would lengthen every later scan of sysfs (libudev's, and so libusb's and hidapi's) plug after
// plug.
#include <filesystem>

namespace usb_kernel {

// Removes the links of /sys/bus/*/devices and /sys/class/* that point nowhere.
void removeDanglingLinks(const std::filesystem::path& testbedRoot);

}  // namespace usb_kernel
