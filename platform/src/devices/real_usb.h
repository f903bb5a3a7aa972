#pragma once

// The sensors' WinUSB interfaces through libusb: interface 0 of a sensor that is not a HID
// interface (the sensor adds it when it streams).
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "device_backend.h"
#include "interface_path.h"

struct libusb_context;

namespace plat {

class RealUsb {
 public:
  RealUsb();
  ~RealUsb();

  std::vector<std::u16string> interfacePaths(const GUID& interfaceClass);
  std::unique_ptr<KernelObject> open(const InterfacePath& path);
  bool pollHotplug();

 private:
  libusb_context* context_ = nullptr;
  bool hotplug_ = false;
  int hotplugHandle_ = 0;
  std::atomic<bool> changed_{false};
};

}  // namespace plat
