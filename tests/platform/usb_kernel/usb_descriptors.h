#pragma once

// The bytes a USB device publishes about itself, made from what a plat::VirtualUsbDevice tells:
// its device descriptor, its one configuration (a HID interface, and the vendor interface with
// its bulk pipe while it streams) and the report descriptor of its HID interface.
#include <cstdint>
#include <vector>

#include "plat/virtual_usb_device.h"

namespace usb_kernel {

// Interface layout of one configuration: which interfaces are there, in which order, and their
// endpoints. Interfaces are numbered in the order the configuration lists them.
struct ConfigLayout {
  bool vendorInterface = false;
  std::vector<plat::UsbPipeInfo> vendorEndpoints;
  bool hidInterface = false;
  std::uint16_t hidReportDescriptorLength = 0;
  bool hidFirst = false;  // the HID interface before the vendor interface when both are there

  std::uint8_t vendorNumber() const { return hidFirst && hidInterface ? 1 : 0; }
  std::uint8_t hidNumber() const { return !hidFirst && vendorInterface ? 1 : 0; }
  unsigned interfaceCount() const { return (vendorInterface ? 1u : 0u) + (hidInterface ? 1u : 0u); }
};

constexpr std::uint8_t kHidInterruptEndpoint = 0x83;
constexpr std::uint8_t kClassHid = 0x03;
constexpr std::uint8_t kClassVendor = 0xFF;

std::vector<std::uint8_t> deviceDescriptor(const plat::UsbDeviceIdentity& identity);
std::vector<std::uint8_t> configDescriptor(const ConfigLayout& layout);
// A top-level application collection of the usage with one feature report of the given length
// (report id byte included); length 9 means eight data bytes and no report id.
std::vector<std::uint8_t> hidReportDescriptor(std::uint16_t usagePage, std::uint16_t usage,
                                              std::uint16_t featureReportLength);

}  // namespace usb_kernel
