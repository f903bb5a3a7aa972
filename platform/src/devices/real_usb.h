#pragma once

// The sensors' WinUSB interfaces through libusb: the vendor-class interface of a sensor's active
// configuration (the sensor adds it when it streams), claimed and read by its own number.
#include <memory>
#include <string>
#include <vector>

#include "device_backend.h"
#include "interface_path.h"

namespace plat {

class RealUsb {
 public:
  RealUsb();
  ~RealUsb();
  // The libusb context; open files share it, so it ends only after the last of them is closed.
  struct Session;

  std::vector<std::u16string> interfacePaths(const GUID& interfaceClass);
  std::unique_ptr<KernelObject> open(const InterfacePath& path);

 private:
  std::shared_ptr<Session> session_;
};

}  // namespace plat
