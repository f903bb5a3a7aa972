/*
 * Builds the standard USB descriptor bytes the mocked kernel serves: an 18-byte device descriptor,
 * a configuration descriptor whose interfaces follow the layout, and a HID report descriptor with
 * one feature report. put16 writes every multi-byte field little-endian. The configuration's total
 * length and interface count are filled in only after all of its parts are appended.
 */
#include "usb_descriptors.h"

namespace usb_kernel {
namespace {

// Writes the low byte first, so 0x0200 gives 00 02.
void put16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void interfaceDescriptor(std::vector<std::uint8_t>& bytes, std::uint8_t number, std::uint8_t endpoints,
                         std::uint8_t interfaceClass) {
  bytes.insert(bytes.end(), {9, 4, number, 0, endpoints, interfaceClass, 0, 0, 0});
}

void endpointDescriptor(std::vector<std::uint8_t>& bytes, const plat::UsbPipeInfo& pipe) {
  bytes.insert(bytes.end(), {7, 5, pipe.endpoint, pipe.type});
  put16(bytes, pipe.maxPacketSize);
  bytes.push_back(pipe.interval);
}

}  // namespace

std::vector<std::uint8_t> deviceDescriptor(const plat::UsbDeviceIdentity& identity) {
  std::vector<std::uint8_t> bytes{18, 1};
  put16(bytes, 0x0200);
  bytes.insert(bytes.end(), {0, 0, 0, 64});
  put16(bytes, identity.vendorId);
  put16(bytes, identity.productId);
  put16(bytes, identity.release);
  // String indices 1, 2 and 3 go only to strings that are present, and 0 is written otherwise; the
  // last byte gives the one configuration.
  bytes.insert(bytes.end(), {static_cast<std::uint8_t>(identity.manufacturer.empty() ? 0 : 1),
                             static_cast<std::uint8_t>(identity.product.empty() ? 0 : 2),
                             static_cast<std::uint8_t>(identity.serial.empty() ? 0 : 3), 1});
  return bytes;
}

std::vector<std::uint8_t> configDescriptor(const ConfigLayout& layout) {
  std::vector<std::uint8_t> bytes{9, 2, 0, 0};
  // Configuration value 1, no string, attributes 0x80, and a maximum power of 50 in units of 2 mA.
  bytes.insert(bytes.end(), {0, 1, 0, 0x80, 50});
  const auto vendor = [&] {
    interfaceDescriptor(bytes, layout.vendorNumber(),
                        static_cast<std::uint8_t>(layout.vendorEndpoints.size()), kClassVendor);
    for (const plat::UsbPipeInfo& pipe : layout.vendorEndpoints) endpointDescriptor(bytes, pipe);
  };
  const auto hid = [&] {
    interfaceDescriptor(bytes, layout.hidNumber(), 1, kClassHid);
    // HID 1.11, no country, one report descriptor.
    bytes.insert(bytes.end(), {9, 0x21, 0x11, 0x01, 0, 1, 0x22});
    put16(bytes, layout.hidReportDescriptorLength);
    endpointDescriptor(bytes, {3, kHidInterruptEndpoint, 8, 10});
  };
  // With hidFirst set, the HID interface comes before the vendor interface; otherwise it comes
  // after it.
  if (layout.hidInterface && layout.hidFirst) hid();
  if (layout.vendorInterface) vendor();
  if (layout.hidInterface && !layout.hidFirst) hid();
  // The total length is patched in once all parts are present: a HID interface alone gives 9+9+9+7
  // = 34 bytes, written as 0x22 and 0x00.
  bytes[2] = static_cast<std::uint8_t>(bytes.size() & 0xFF);
  bytes[3] = static_cast<std::uint8_t>(bytes.size() >> 8);
  bytes[4] = static_cast<std::uint8_t>(layout.interfaceCount());
  return bytes;
}

std::vector<std::uint8_t> hidReportDescriptor(std::uint16_t usagePage, std::uint16_t usage,
                                              std::uint16_t featureReportLength) {
  std::vector<std::uint8_t> bytes{0x06};  // usage page, two bytes
  put16(bytes, usagePage);
  bytes.push_back(0x0A);  // usage, two bytes
  put16(bytes, usage);
  bytes.insert(bytes.end(), {0xA1, 0x01,                    // collection (application)
                             0x15, 0x00, 0x26, 0xFF, 0x00,  // logical 0 to 255
                             0x75, 0x08, 0x96});            // report size 8, report count:
  // The report count is one less than the feature report length, so a length of 9 gives 8 data
  // bytes; a length of 0 gives 0 instead of wrapping around.
  put16(bytes, static_cast<std::uint16_t>(featureReportLength > 0 ? featureReportLength - 1 : 0));
  bytes.push_back(0x0A);
  put16(bytes, usage);
  bytes.insert(bytes.end(), {0xB1, 0x02, 0xC0});  // feature (data, variable, absolute), end
  return bytes;
}

}  // namespace usb_kernel
