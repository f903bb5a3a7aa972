/*
 * Hosts simulated USB devices as a device backend. attach and detach change the list,
 * interfacePaths builds the paths that enumeration returns, and open turns such a path back into a
 * file object. Each hosted record is shared by the list and by every file opened on it, so a file
 * outlives detach and then fails its calls. On every call, a file checks that its device is still
 * attached, still in the generation it was opened in, and still presents its interface. The list
 * is copied under the mutex, and the devices are asked outside it.
 */
#include "virtual_backend.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "interface_path.h"
#include "win/errors.h"

namespace plat {

// Shared by the backend's list and each open file. attached and generation are atomic because
// files read them without the backend's mutex.
struct VirtualBackend::Hosted {
  std::shared_ptr<VirtualUsbDevice> device;
  // Taken from nextInstance_, which only grows, so a path naming a detached device's instance
  // finds nothing.
  int instance = 0;
  std::atomic<bool> attached{true};
  // Moves on at every re-enumeration; a handle belongs to the generation it was opened in.
  std::atomic<unsigned> generation{0};
};

namespace {

// Example: instance 3 gives "sim&3", the instance part of each path made for that device, matched
// again by open.
std::string instanceName(int instance) {
  return "sim&" + std::to_string(instance);
}

// The handle of one opened interface of a hosted device.
class VirtualInterface {
 public:
  // The generation is captured here, so a later reenumerated call makes this handle stale for good
  // even though the device stays attached. present selects hidPresent or winUsbPresent.
  VirtualInterface(std::shared_ptr<VirtualBackend::Hosted> hosted, bool (VirtualUsbDevice::*present)() const)
      : hosted_(std::move(hosted)), generation_(hosted_->generation.load()), present_(present) {}

 protected:
  // The device, when this interface is still the one that was opened.
  VirtualUsbDevice* live() const {
    // The call fails if any of three things holds: the device was detached, it was re-enumerated
    // since the open, or it no longer presents this interface.
    if (!hosted_->attached || hosted_->generation != generation_ || !((*hosted_->device).*present_)()) {
      SetLastError(ERROR_DEVICE_NOT_CONNECTED);
      return nullptr;
    }
    return hosted_->device.get();
  }

 private:
  std::shared_ptr<VirtualBackend::Hosted> hosted_;
  unsigned generation_;
  bool (VirtualUsbDevice::*present_)() const;
};

class VirtualHidFile final : public HidDeviceFile, private VirtualInterface {
 public:
  explicit VirtualHidFile(std::shared_ptr<VirtualBackend::Hosted> hosted)
      : VirtualInterface(std::move(hosted), &VirtualUsbDevice::hidPresent) {}

  std::optional<UsbDeviceIdentity> identity() override {
    if (auto* device = live()) return device->identity();
    return std::nullopt;
  }
  std::optional<HidCaps> caps() override {
    auto* device = live();
    if (!device) return std::nullopt;
    // Each field is asked of the device at call time, so a change to the device shows on the next
    // call.
    return HidCaps{device->hidUsagePage(), device->hidUsage(), device->hidFeatureReportLength()};
  }
  bool setFeature(std::span<const std::uint8_t> report) override {
    auto* device = live();
    return device && answered(device->setFeature(report));
  }
  bool getFeature(std::span<std::uint8_t> report) override {
    auto* device = live();
    return device && answered(device->getFeature(report));
  }

 private:
  // The device's failure carries no code, so ERROR_GEN_FAILURE stands for it. A failure in live()
  // has already set its own code.
  static bool answered(bool ok) {
    if (!ok) SetLastError(ERROR_GEN_FAILURE);
    return ok;
  }
};

class VirtualUsbFile final : public UsbDeviceFile, private VirtualInterface {
 public:
  explicit VirtualUsbFile(std::shared_ptr<VirtualBackend::Hosted> hosted)
      : VirtualInterface(std::move(hosted), &VirtualUsbDevice::winUsbPresent) {}

  std::optional<std::vector<std::uint8_t>> descriptor(std::uint8_t type, std::uint8_t index,
                                                      std::uint16_t languageId) override {
    auto* device = live();
    if (!device) return std::nullopt;
    // An absent descriptor sets ERROR_GEN_FAILURE, and the empty optional is passed on.
    auto bytes = device->descriptor(type, index, languageId);
    if (!bytes) SetLastError(ERROR_GEN_FAILURE);
    return bytes;
  }
  std::optional<UsbPipeInfo> pipe(std::uint8_t alternateSetting, std::uint8_t index) override {
    auto* device = live();
    if (!device) return std::nullopt;
    auto info = device->pipe(alternateSetting, index);
    // When there is no pipe at that index, the error is ERROR_NO_MORE_ITEMS, so a caller walking
    // the indexes stops there.
    if (!info) SetLastError(ERROR_NO_MORE_ITEMS);
    return info;
  }
  // The simulated device never stalls, so there is nothing to clear.
  bool readPipe(std::uint8_t endpoint, std::span<std::uint8_t> buffer, std::uint32_t timeoutMs, bool,
                std::uint32_t& transferred) override {
    // Zeroed first so that a dead device reports nothing read. The device may have set it before a
    // timeout or error, hence it is zeroed again on those paths.
    transferred = 0;
    auto* device = live();
    if (!device) return false;
    switch (device->readPipe(endpoint, buffer, timeoutMs, transferred)) {
      case UsbReadStatus::Ok:
        return true;
      case UsbReadStatus::Timeout:
        transferred = 0;
        SetLastError(ERROR_SEM_TIMEOUT);
        return false;
      case UsbReadStatus::Error:
        break;
    }
    // Reached on Error and on any status outside the three listed.
    transferred = 0;
    SetLastError(ERROR_GEN_FAILURE);
    return false;
  }
  // The result depends only on whether the device is live.
  bool flushPipe(std::uint8_t endpoint) override {
    auto* device = live();
    if (device) device->flushPipe(endpoint);
    return device != nullptr;
  }
};

}  // namespace

VirtualBackend::~VirtualBackend() = default;

// The shared record is built outside the lock. Only the instance number and the list change under
// it.
void VirtualBackend::attach(std::shared_ptr<VirtualUsbDevice> device) {
  auto hosted = std::make_shared<Hosted>();
  hosted->device = std::move(device);
  std::lock_guard lock(mutex_);
  hosted->instance = nextInstance_++;
  hosted_.push_back(std::move(hosted));
}

bool VirtualBackend::detach(const VirtualUsbDevice& device) {
  std::lock_guard lock(mutex_);
  const auto it =
      std::find_if(hosted_.begin(), hosted_.end(), [&](const auto& h) { return h->device.get() == &device; });
  if (it == hosted_.end()) return false;
  (*it)->attached = false;
  hosted_.erase(it);
  return true;
}

// Bumping the generation makes each file opened so far stale, while new opens take the new
// generation. The result is false when the device is not hosted.
bool VirtualBackend::reenumerated(const VirtualUsbDevice& device) {
  std::lock_guard lock(mutex_);
  for (const auto& hosted : hosted_) {
    if (hosted->device.get() != &device) continue;
    ++hosted->generation;
    return true;
  }
  return false;
}

// Copies the shared pointers, so callers can walk the list and call the devices without holding
// mutex_.
std::vector<std::shared_ptr<VirtualBackend::Hosted>> VirtualBackend::snapshot() const {
  std::lock_guard lock(mutex_);
  return hosted_;
}

std::vector<std::u16string> VirtualBackend::interfacePaths(const GUID& interfaceClass) {
  std::vector<std::u16string> paths;
  // Devices are asked without the lock held: they may call back into the bus.
  for (const auto& hosted : snapshot()) {
    const VirtualUsbDevice& device = *hosted->device;
    // HID is matched by the fixed HID class, while any other class must equal the device's WinUSB
    // interface GUID. A device offering both kinds appears under each class asked for.
    const bool hid = interfaceClass == kHidInterfaceGuid;
    if (hid ? !device.hidPresent()
            : !device.winUsbPresent() || !(device.winUsbInterfaceGuid() == interfaceClass))
      continue;
    const UsbDeviceIdentity identity = device.identity();
    paths.push_back(
        formatInterfacePath({hid ? InterfaceKind::Hid : InterfaceKind::Usb, identity.vendorId,
                             identity.productId, instanceName(hosted->instance), interfaceClass}));
  }
  return paths;
}

std::unique_ptr<KernelObject> VirtualBackend::open(std::u16string_view text) {
  const auto path = parseInterfacePath(text);
  if (path) {
    for (const auto& hosted : snapshot()) {
      // The instance name alone picks the device. The path's vendor and product ids are not
      // compared.
      if (instanceName(hosted->instance) != path->instance) continue;
      const VirtualUsbDevice& device = *hosted->device;
      // A HID open needs a HID-kind path with the HID class. A USB open needs the class the device
      // presents now.
      if (path->kind == InterfaceKind::Hid && path->interfaceClass == kHidInterfaceGuid &&
          device.hidPresent())
        return std::make_unique<VirtualHidFile>(hosted);
      if (path->kind == InterfaceKind::Usb && device.winUsbPresent() &&
          device.winUsbInterfaceGuid() == path->interfaceClass)
        return std::make_unique<VirtualUsbFile>(hosted);
    }
  }
  // Reached when the path does not parse, names no hosted instance, or names an interface the
  // device no longer presents.
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

}  // namespace plat
