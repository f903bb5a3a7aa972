#pragma once

// The sysfs entries of one enumeration of a USB device, written in umockdev's record format:
// the USB device with its usbfs node, its interfaces, and under the HID interface the HID device
// and its hidraw node, with the attributes and properties hidapi and libusb read.
#include <cstdint>
#include <string>
#include <vector>

#include "plat/virtual_usb_device.h"
#include "usb_descriptors.h"

namespace usb_kernel {

struct Enumeration {
  int bus = 1;
  int address = 0;
  int hidraw = 0;
  int hidDevice = 1;  // the HID device's instance: the kernel never gives one twice
  plat::UsbDeviceIdentity identity;
  ConfigLayout layout;
  std::vector<std::uint8_t> reportDescriptor;

  std::string sysPath() const;  // of the USB device
  std::string interfacePath(int number) const;
  std::string hidSysPath() const;     // the HID device under the HID interface
  std::string hidrawSysPath() const;  // its hidraw class device
  std::string usbfsNode() const;
  std::string hidrawNode() const;  // empty without a HID interface
};

std::string sysfsRecord(const Enumeration& enumeration);

}  // namespace usb_kernel
