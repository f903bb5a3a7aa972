/*
 * Serves the device bus from the machine: HID listings and opens go to hidapi, everything else to
 * RealUsb, and each of them first runs the settle hook.
 */
#include "real_backend.h"

#include <mutex>

#include "hotplug_watcher.h"
#include "interface_path.h"
#include "real_hid.h"
#include "real_usb.h"
#include "win/errors.h"

namespace plat {
namespace {

std::mutex settleMutex;
std::function<void()> settleHook;

}  // namespace

void setRealBusSettleHook(std::function<void()> hook) {
  std::lock_guard lock(settleMutex);
  settleHook = std::move(hook);
}

RealBackend::RealBackend()
    : usb_(std::make_unique<RealUsb>()), hotplug_(std::make_unique<HotplugWatcher>()) {}

RealBackend::~RealBackend() = default;

std::vector<std::u16string> RealBackend::interfacePaths(const GUID& interfaceClass) {
  settle();
  // Other classes go to RealUsb, which lists nothing for a class with no sensor IDs.
  if (interfaceClass == kHidInterfaceGuid) return realHidInterfacePaths();
  return usb_->interfacePaths(interfaceClass);
}

std::unique_ptr<KernelObject> RealBackend::open(std::u16string_view text) {
  settle();
  const auto path = parseInterfacePath(text);
  // Text that does not parse fails as an absent device would.
  if (!path) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return path->kind == InterfaceKind::Hid ? openRealHid(*path) : usb_->open(*path);
}

void RealBackend::settle() {
  std::function<void()> hook;
  {
    std::lock_guard lock(settleMutex);
    // The hook is copied under the lock and run outside it, so it may replace the hook itself
    // without deadlock.
    hook = settleHook;
  }
  if (hook) hook();
}

}  // namespace plat
