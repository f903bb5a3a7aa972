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
  // A libusb context. Each look at the bus (a listing, an open) makes one, so that it sees the
  // devices sysfs shows then; an open file keeps the one it was opened in until it is closed.
  struct Session;

  std::vector<std::u16string> interfacePaths(const GUID& interfaceClass);
  std::unique_ptr<KernelObject> open(const InterfacePath& path);

 private:
  // A context for the bus's whole life, never looked through: libusb runs one thread for the
  // process that listens to udev while any context lives, and this one keeps it running, so
  // that the looks do not start and stop it each time.
  std::unique_ptr<Session> standing_;
};

}  // namespace plat
