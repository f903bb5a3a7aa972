/*
 * Lists the machine's hidraw nodes through hidapi as HID interface paths whose instance is "raw&"
 * plus the node, and opens such a path by enumerating again. An open finds the node, checks its
 * IDs and opens it. A success takes identity and capabilities from that enumeration entry and
 * clears any refusal recorded for the node. A permission refusal of a sensor is reported with a
 * check that stays true only while the same plug is in.
 */
#include "real_hid.h"

#include <hidapi/hidapi.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "hid_report_descriptor.h"
#include "refused_sensors.h"
#include "udev_database.h"
#include "win/errors.h"

namespace plat {
namespace {

constexpr std::string_view kInstancePrefix = "raw&";

bool hidapiReady() {
  // hid_init runs once per process; when it fails, every enumeration is empty, so nothing is
  // listed and every open finds nothing.
  static const bool ready = hid_init() == 0;
  return ready;
}

std::u16string toUtf16(const wchar_t* text) {
  std::u16string out;
  for (; text && *text; ++text) {
    const auto c = static_cast<char32_t>(*text);
    // Characters beyond the BMP become a surrogate pair: U+1F600 gives 0xD83D then 0xDE00. A null
    // text gives an empty string.
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

struct EnumerationDeleter {
  void operator()(hid_device_info* list) const { hid_free_enumeration(list); }
};
using Enumeration = std::unique_ptr<hid_device_info, EnumerationDeleter>;

Enumeration enumerate() {
  return Enumeration(hidapiReady() ? hid_enumerate(0, 0) : nullptr);
}

struct DeviceCloser {
  void operator()(hid_device* device) const { hid_close(device); }
};

// The node's class device in sysfs.
std::filesystem::path classDeviceOf(std::string_view node) {
  // Only the node's file name is used: "/dev/hidraw3" gives "/sys/class/hidraw/hidraw3".
  return std::filesystem::path("/sys/class/hidraw") / std::filesystem::path(node).filename();
}

// hidapi does not give the feature report length; the kernel publishes the report descriptor.
std::uint16_t featureLengthOf(std::string_view node) {
  // A missing or unreadable file leaves the byte vector empty.
  std::ifstream file(classDeviceOf(node) / "device/report_descriptor", std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  return featureReportLength(bytes);
}

// The address of the USB device that carries the node: the kernel gives every plug a new one,
// while the node's name comes back with the next plug. Empty once the node is gone.
std::string plugOf(std::string_view node) {
  std::ifstream file(classDeviceOf(node) / "device/../../devnum");
  std::string address;
  std::getline(file, address);
  return address;
}

void reportRefused(const hid_device_info& info, const std::string& node, int error) {
  const UsbId id{info.vendor_id, info.product_id};
  if (!isSensorUsbId(id)) return;
  reportUnopenableSensor({id, node, std::strerror(error), node},
                         [node, plug = plugOf(node)] { return !plug.empty() && plugOf(node) == plug; });
}

class RealHidFile final : public HidDeviceFile {
 public:
  RealHidFile(hid_device* device, UsbDeviceIdentity identity, HidCaps caps)
      : device_(device), identity_(std::move(identity)), caps_(caps) {}

  std::optional<UsbDeviceIdentity> identity() override { return identity_; }
  std::optional<HidCaps> caps() override { return caps_; }
  bool setFeature(std::span<const std::uint8_t> report) override {
    return done(hid_send_feature_report(device_.get(), report.data(), report.size()));
  }
  bool getFeature(std::span<std::uint8_t> report) override {
    return done(hid_get_feature_report(device_.get(), report.data(), report.size()));
  }

 private:
  static bool done(int result) {
    // hidapi returns -1 on failure, so any count, including 0, counts as done.
    if (result >= 0) return true;
    SetLastError(errno == ENODEV ? ERROR_DEVICE_NOT_CONNECTED : ERROR_GEN_FAILURE);
    return false;
  }

  std::unique_ptr<hid_device, DeviceCloser> device_;
  UsbDeviceIdentity identity_;
  HidCaps caps_;
};

}  // namespace

std::vector<std::u16string> realHidInterfacePaths() {
  std::vector<std::u16string> paths;
  std::set<std::string> seen;  // hidapi lists a node once per top-level collection
  const auto list = enumerate();
  for (const hid_device_info* info = list.get(); info; info = info->next) {
    const std::string node = info->path ? info->path : "";
    // A '#' in the node would split the formatted path into more than four parts, so such nodes
    // are never offered.
    if (node.empty() || node.find('#') != std::string::npos || !seen.insert(node).second) continue;
    // Its access is still to come, and so is its change: offered then.
    if (!udevHasHandled(classDeviceOf(node).string())) continue;
    paths.push_back(formatInterfacePath({InterfaceKind::Hid, info->vendor_id, info->product_id,
                                         std::string(kInstancePrefix) + node, kHidInterfaceGuid}));
  }
  return paths;
}

std::unique_ptr<KernelObject> openRealHid(const InterfacePath& path) {
  if (!path.instance.starts_with(kInstancePrefix)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  const std::string node = path.instance.substr(kInstancePrefix.size());
  const auto list = enumerate();
  const hid_device_info* info = list.get();
  while (info && !(info->path && node == info->path)) info = info->next;
  // A node that has gone, or now belongs to a device with other IDs, is treated as absent.
  if (!info || info->vendor_id != path.vendorId || info->product_id != path.productId) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // Cleared so that a failure reports this call's errno rather than one left over.
  errno = 0;
  hid_device* device = hid_open_path(node.c_str());
  if (!device) {
    const int error = errno;
    const bool denied = error == EACCES || error == EPERM;
    if (denied) reportRefused(*info, node, error);
    SetLastError(denied ? ERROR_ACCESS_DENIED : ERROR_GEN_FAILURE);
    return nullptr;
  }
  // Called only after a successful open.
  forgetRefusal(node);
  UsbDeviceIdentity identity{info->vendor_id,
                             info->product_id,
                             info->release_number,
                             toUtf16(info->manufacturer_string),
                             toUtf16(info->product_string),
                             toUtf16(info->serial_number)};
  const HidCaps caps{info->usage_page, info->usage, featureLengthOf(node)};
  return std::make_unique<RealHidFile>(device, std::move(identity), caps);
}

}  // namespace plat
