#pragma once

// The bus backend over the machine's USB devices: hidapi (hidraw) for HID interfaces, libusb
// for the sensors' WinUSB interfaces, and udev for the devices that come and go.
#include <functional>
#include <memory>
#include <string_view>

#include "device_backend.h"
#include "plat/device_bus_sensors.h"

namespace plat {

class HotplugWatcher;
class RealUsb;

class RealBackend : public DeviceBackend {
 public:
  RealBackend();
  ~RealBackend() override;

  std::vector<std::u16string> interfacePaths(const GUID& interfaceClass) override;
  std::unique_ptr<KernelObject> open(std::u16string_view path) override;
  // Runs the settle hook below.
  void settle();

 private:
  std::unique_ptr<RealUsb> usb_;
  std::unique_ptr<HotplugWatcher> hotplug_;
};

// Runs before the real backend lists or opens anything, and when the bus is polled. A kernel is always up to
// date with its devices; a mocked kernel in tests (whose devices live on the virtual clock) uses this to
// catch up first. Programs leave it empty.
void setRealBusSettleHook(std::function<void()> hook);

}  // namespace plat
