/*
 * Builds the umockdev record text of one enumeration. The path helpers of Enumeration derive every
 * sysfs path and device node from the bus, the address, the hidraw number and the HID instance.
 * sysfsRecord writes the device's entry, then one entry per interface and, under the HID
 * interface, the HID device and its hidraw node, each entry ended by an empty line. The device
 * node's contents and its descriptors attribute are the same bytes: the device descriptor followed
 * by the configuration descriptor.
 */
#include "sysfs_record.h"

#include <cstdio>

#include "plat/utf8.h"

namespace usb_kernel {
namespace {

// Writes two uppercase hex digits per byte with no separators, so {0x12, 0x01} gives "1201";
// digits holds the two digits and the terminator.
std::string hex(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  char digits[3];
  for (const std::uint8_t byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", byte);
    out += digits;
  }
  return out;
}

// Up to three unsigned values go to the pattern, and snprintf ignores any the pattern does not
// use; text beyond 95 characters is cut off.
std::string format(const char* pattern, unsigned a, unsigned b = 0, unsigned c = 0) {
  char text[96];
  std::snprintf(text, sizeof text, pattern, a, b, c);
  return text;
}

// A one-line attribute value in UTF-8: line breaks and other control characters would end the
// record's line, so they are left out.
std::string attribute(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate followed by another unit is joined with it into one code point, while a
    // lone high surrogate at the end stays as it is.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x20 || c == 0x7F) continue;
    // A backslash is written as two backslashes and every other kept character as its UTF-8 bytes,
    // so A, a line break and B give "AB".
    out += c == u'\\' ? std::string("\\\\") : plat::utf8Bytes(c);
  }
  return out;
}

std::string interfaceRecord(const std::string& path, int number, std::uint8_t interfaceClass,
                            std::size_t endpoints) {
  // The interface class goes into INTERFACE in decimal and into bInterfaceClass as two hex digits,
  // so a class of 10 gives 10/0/0 and 0a.
  return "P: " + path + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\n" +
         format("E: INTERFACE=%u/0/0\n", interfaceClass) + format("A: bInterfaceNumber=%02x\n", number) +
         format("A: bInterfaceClass=%02x\nA: bAlternateSetting= 0\n", interfaceClass) +
         format("A: bNumEndpoints=%02x\n\n", static_cast<unsigned>(endpoints));
}

}  // namespace

std::string Enumeration::sysPath() const {
  // Bus 1 and address 5 give /devices/usbmock/usb1/1-5.
  return format("/devices/usbmock/usb%u/%u-%u", bus, bus, address);
}

std::string Enumeration::interfacePath(int number) const {
  // Interface 0 of that device is /devices/usbmock/usb1/1-5/1-5:1.0, under configuration 1.
  return sysPath() + format("/%u-%u:1.", bus, address) + std::to_string(number);
}

std::string Enumeration::hidSysPath() const {
  return interfacePath(layout.hidNumber()) +
         format("/0003:%04X:%04X", identity.vendorId, identity.productId) +
         format(".%04X", static_cast<unsigned>(hidDevice));
}

std::string Enumeration::hidrawSysPath() const {
  return hidSysPath() + format("/hidraw/hidraw%u", hidraw);
}

std::string Enumeration::usbfsNode() const {
  return format("/dev/bus/usb/%03u/%03u", bus, address);
}

std::string Enumeration::hidrawNode() const {
  return layout.hidInterface ? format("/dev/hidraw%u", hidraw) : std::string();
}

std::string sysfsRecord(const Enumeration& e) {
  const auto& id = e.identity;
  std::vector<std::uint8_t> descriptors = deviceDescriptor(id);
  const auto config = configDescriptor(e.layout);
  descriptors.insert(descriptors.end(), config.begin(), config.end());

  std::string text = "P: " + e.sysPath() + "\n";
  // The node's name drops the leading /dev/, so /dev/bus/usb/001/005 is named bus/usb/001/005, and
  // the node's contents are the descriptors in hex.
  text += "N: " + e.usbfsNode().substr(5) + "=" + hex(descriptors) + "\n";
  text += "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DEVNAME=" + e.usbfsNode() + "\n";
  text += format("E: BUSNUM=%03u\nE: DEVNUM=%03u\n", e.bus, e.address);
  text += format("E: PRODUCT=%x/%x/%x\n", id.vendorId, id.productId, id.release);
  text += format("A: idVendor=%04x\nA: idProduct=%04x\nA: bcdDevice=%04x\n", id.vendorId, id.productId,
                 id.release);
  if (!id.manufacturer.empty()) text += "A: manufacturer=" + attribute(id.manufacturer) + "\n";
  if (!id.product.empty()) text += "A: product=" + attribute(id.product) + "\n";
  if (!id.serial.empty()) text += "A: serial=" + attribute(id.serial) + "\n";
  text += format("A: busnum=%u\nA: devnum=%u\nA: devpath=%u\n", e.bus, e.address, e.address);
  text += format("A: bNumInterfaces= %u\nA: bConfigurationValue=1\nA: bNumConfigurations=1\nA: speed=12\n",
                 e.layout.interfaceCount());
  text += "H: descriptors=" + hex(descriptors) + "\n\n";

  // Here the vendor interface's entry always comes before the HID interface's, whatever order the
  // configuration descriptor lists them in.
  if (e.layout.vendorInterface) {
    const int number = e.layout.vendorNumber();
    text += interfaceRecord(e.interfacePath(number), number, kClassVendor, e.layout.vendorEndpoints.size());
  }
  if (e.layout.hidInterface) {
    const int number = e.layout.hidNumber();
    text += interfaceRecord(e.interfacePath(number), number, kClassHid, 1);
    std::string name = attribute(id.manufacturer);
    // The HID name joins the manufacturer and the product with a space only when both are there.
    if (!id.product.empty()) name += (name.empty() ? "" : " ") + attribute(id.product);
    text += "P: " + e.hidSysPath() + "\nE: SUBSYSTEM=hid\n";
    text += format("E: HID_ID=0003:%08X:%08X\n", id.vendorId, id.productId);
    text += "E: HID_NAME=" + name + "\nE: HID_UNIQ=" + attribute(id.serial) + "\n";
    text += format("E: HID_PHYS=usb-usbmock-%u/input%u\n", e.address, static_cast<unsigned>(number));
    text += format("E: MODALIAS=hid:b0003g0001v%08Xp%08X\n", id.vendorId, id.productId);
    text += "H: report_descriptor=" + hex(e.reportDescriptor) + "\n\n";
    text += "P: " + e.hidrawSysPath() + "\n";
    text += "N: " + e.hidrawNode().substr(5) + "=" + hex(e.reportDescriptor) + "\n";
    text += "E: SUBSYSTEM=hidraw\nE: DEVNAME=" + e.hidrawNode() + "\n";
    text += format("A: dev=%u:%u\n\n", 240, e.hidraw);
  }
  return text;
}

}  // namespace usb_kernel
