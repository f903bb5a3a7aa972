#include "real_usb.h"

#include <libusb-1.0/libusb.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "plat/device_bus_sensors.h"
#include "refused_sensors.h"
#include "win/errors.h"

namespace plat {
namespace {

constexpr std::string_view kInstancePrefix = "usb&";
constexpr unsigned kControlTimeoutMs = 1000;
// Request type of a standard request to the device, data from the device.
constexpr std::uint8_t kStandardDeviceIn = 0x80;

std::string instanceOf(libusb_device* device) {
  return std::string(kInstancePrefix) + std::to_string(libusb_get_bus_number(device)) + "&" +
         std::to_string(libusb_get_device_address(device));
}

struct ConfigDeleter {
  void operator()(libusb_config_descriptor* config) const { libusb_free_config_descriptor(config); }
};
using Config = std::unique_ptr<libusb_config_descriptor, ConfigDeleter>;

Config activeConfig(libusb_device* device) {
  libusb_config_descriptor* config = nullptr;
  if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS) return nullptr;
  return Config(config);
}

// The sensor's WinUSB interface: the vendor-class interface of the active configuration, which
// is there only while the sensor streams. Configurations list their interfaces in any order, so
// it is found by its class and known by its own number.
std::optional<int> winUsbInterfaceNumber(libusb_device* device) {
  const Config config = activeConfig(device);
  if (!config) return std::nullopt;
  for (const libusb_interface& interface : std::span(config->interface, config->bNumInterfaces))
    if (interface.num_altsetting > 0 && interface.altsetting[0].bInterfaceClass == LIBUSB_CLASS_VENDOR_SPEC)
      return interface.altsetting[0].bInterfaceNumber;
  return std::nullopt;
}

// One alternate setting of one interface of a configuration; null when it has no such setting.
const libusb_interface_descriptor* interfaceSetting(const libusb_config_descriptor& config, int number,
                                                    int alternateSetting) {
  for (const libusb_interface& interface : std::span(config.interface, config.bNumInterfaces))
    for (const libusb_interface_descriptor& setting :
         std::span(interface.altsetting, static_cast<std::size_t>(std::max(interface.num_altsetting, 0))))
      if (setting.bInterfaceNumber == number && setting.bAlternateSetting == alternateSetting)
        return &setting;
  return nullptr;
}

DWORD errorFor(int result) {
  switch (result) {
    case LIBUSB_ERROR_NO_DEVICE:
      return ERROR_DEVICE_NOT_CONNECTED;
    case LIBUSB_ERROR_ACCESS:
      return ERROR_ACCESS_DENIED;
    case LIBUSB_ERROR_TIMEOUT:
      return ERROR_SEM_TIMEOUT;
    case LIBUSB_ERROR_NOT_FOUND:
      return ERROR_FILE_NOT_FOUND;
    default:
      return ERROR_GEN_FAILURE;
  }
}

struct DeviceList {
  explicit DeviceList(libusb_context* context) {
    const auto count = context ? libusb_get_device_list(context, &list) : 0;
    size = count > 0 ? static_cast<std::size_t>(count) : 0;
  }
  ~DeviceList() {
    if (list) libusb_free_device_list(list, 1);
  }
  DeviceList(const DeviceList&) = delete;
  DeviceList& operator=(const DeviceList&) = delete;
  std::span<libusb_device*> devices() const { return {list, size}; }

  libusb_device** list = nullptr;
  std::size_t size = 0;
};

}  // namespace

// A libusb context lists the devices sysfs shows when it is made, and after that only those udev
// announces; where no udev runs, or an announcement was lost, it never learns of a device that
// came or went. So each look at the bus makes a context of its own.
struct RealUsb::Session {
  libusb_context* context = nullptr;

  Session() {
    if (libusb_init(&context) != LIBUSB_SUCCESS) context = nullptr;
  }
  ~Session() {
    if (context) libusb_exit(context);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

namespace {

class RealUsbFile final : public UsbDeviceFile {
 public:
  RealUsbFile(std::shared_ptr<RealUsb::Session> session, libusb_device_handle* handle, int interfaceNumber)
      : session_(std::move(session)), handle_(handle), interfaceNumber_(interfaceNumber) {}
  ~RealUsbFile() override {
    libusb_release_interface(handle_, interfaceNumber_);
    libusb_close(handle_);
  }

  std::optional<std::vector<std::uint8_t>> descriptor(std::uint8_t type, std::uint8_t index,
                                                      std::uint16_t languageId) override {
    std::vector<std::uint8_t> bytes(1024);
    const int result =
        libusb_control_transfer(handle_, kStandardDeviceIn, LIBUSB_REQUEST_GET_DESCRIPTOR,
                                static_cast<std::uint16_t>((type << 8) | index), languageId, bytes.data(),
                                static_cast<std::uint16_t>(bytes.size()), kControlTimeoutMs);
    if (result < 0) {
      SetLastError(errorFor(result));
      return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(result));
    return bytes;
  }

  std::optional<UsbPipeInfo> pipe(std::uint8_t alternateSetting, std::uint8_t index) override {
    const Config config = activeConfig(libusb_get_device(handle_));
    const libusb_interface_descriptor* setting =
        config ? interfaceSetting(*config, interfaceNumber_, alternateSetting) : nullptr;
    if (setting && index < setting->bNumEndpoints) {
      const libusb_endpoint_descriptor& endpoint = setting->endpoint[index];
      return UsbPipeInfo{static_cast<std::uint8_t>(endpoint.bmAttributes & 3), endpoint.bEndpointAddress,
                         endpoint.wMaxPacketSize, endpoint.bInterval};
    }
    SetLastError(ERROR_NO_MORE_ITEMS);
    return std::nullopt;
  }

  bool readPipe(std::uint8_t endpoint, std::span<std::uint8_t> buffer, std::uint32_t timeoutMs,
                bool autoClearStall, std::uint32_t& transferred) override {
    int received = 0;
    const int result = libusb_bulk_transfer(
        handle_, endpoint, buffer.data(), static_cast<int>(std::min<std::size_t>(buffer.size(), 0x7FFFFFFF)),
        &received, timeoutMs);
    if (result == LIBUSB_SUCCESS) {
      transferred = static_cast<std::uint32_t>(received);
      return true;
    }
    // A frame cut by the time-out is no frame: nothing partial goes to the caller.
    transferred = 0;
    if (result == LIBUSB_ERROR_PIPE && autoClearStall) libusb_clear_halt(handle_, endpoint);
    SetLastError(errorFor(result));
    return false;
  }

  // libusb keeps no data of its own between reads, so there is nothing to discard.
  bool flushPipe(std::uint8_t) override { return true; }

 private:
  std::shared_ptr<RealUsb::Session> session_;  // the look it was opened in: its handle lives in it
  libusb_device_handle* handle_;
  int interfaceNumber_;  // the claimed WinUSB interface
};

// The device's usbfs node as the messages name it.
std::string nodeName(libusb_device* device) {
  return "USB bus " + std::to_string(libusb_get_bus_number(device)) + " device " +
         std::to_string(libusb_get_device_address(device));
}

// The node's name holds the address the kernel gave this plug, so the node stands for the plug.
void reportRefused(UsbId id, libusb_device* device) {
  char path[32];
  std::snprintf(path, sizeof path, "/dev/bus/usb/%03u/%03u", libusb_get_bus_number(device),
                libusb_get_device_address(device));
  // In the words the hidraw node's refusal has, which the windows' short lines have room for.
  reportUnopenableSensor({id, nodeName(device), std::strerror(EACCES), path}, [node = std::string(path)] {
    std::error_code error;
    return std::filesystem::exists(node, error);
  });
}

}  // namespace

RealUsb::RealUsb() : standing_(std::make_unique<Session>()) {}

RealUsb::~RealUsb() = default;

std::vector<std::u16string> RealUsb::interfacePaths(const GUID& interfaceClass) {
  std::vector<std::u16string> paths;
  const auto ids = sensorUsbIds(interfaceClass);
  if (ids.empty()) return paths;
  const Session look;
  const DeviceList list(look.context);
  for (libusb_device* device : list.devices()) {
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS) continue;
    const UsbId id{descriptor.idVendor, descriptor.idProduct};
    if (std::ranges::count(ids, id) == 0 || !winUsbInterfaceNumber(device)) continue;
    paths.push_back(formatInterfacePath(
        {InterfaceKind::Usb, id.vendorId, id.productId, instanceOf(device), interfaceClass}));
  }
  return paths;
}

std::unique_ptr<KernelObject> RealUsb::open(const InterfacePath& path) {
  const auto ids = sensorUsbIds(path.interfaceClass);
  const UsbId id{path.vendorId, path.productId};
  auto look = std::make_shared<Session>();
  const DeviceList list(look->context);
  for (libusb_device* device : list.devices()) {
    if (instanceOf(device) != path.instance) continue;
    libusb_device_descriptor descriptor{};
    const auto interfaceNumber = winUsbInterfaceNumber(device);
    if (libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS ||
        descriptor.idVendor != id.vendorId || descriptor.idProduct != id.productId ||
        std::ranges::count(ids, id) == 0 || !interfaceNumber)
      break;
    libusb_device_handle* handle = nullptr;
    int result = libusb_open(device, &handle);
    if (result == LIBUSB_SUCCESS) {
      libusb_set_auto_detach_kernel_driver(handle, 1);
      result = libusb_claim_interface(handle, *interfaceNumber);
      if (result == LIBUSB_SUCCESS) {
        forgetRefusal(nodeName(device));
        return std::make_unique<RealUsbFile>(std::move(look), handle, *interfaceNumber);
      }
      libusb_close(handle);
    }
    if (result == LIBUSB_ERROR_ACCESS) reportRefused(id, device);
    SetLastError(errorFor(result));
    return nullptr;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

}  // namespace plat
