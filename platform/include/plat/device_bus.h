#pragma once

// The device bus behind SetupAPI, HID and WinUSB. It has two backends, and the programs choose
// one at start-up:
// - real: hidapi (hidraw) for HID interfaces and libusb for the sensors' WinUSB interfaces;
// - virtual: in-process devices (the simulated sensor of sim/) that tests and SENSOR_SIM runs
//   attach here.
// Interface paths name the backend that made them; CreateFileW opens them through the bus.
// Every arrival, removal and re-enumeration reaches plat::notifyDeviceChange(), which the window
// layer turns into WM_DEVICECHANGE (DBT_DEVNODES_CHANGED): at once on the virtual bus, whose
// changes happen on the UI thread, and through the message loop from the real bus's watcher.
#include <memory>
#include <optional>

#include "plat/virtual_usb_device.h"

namespace plat {

class DeviceBackend;
enum class DeviceBackendKind { Real, Virtual };

class DeviceBus {
 public:
  static DeviceBus& instance();
  ~DeviceBus();
  DeviceBus(const DeviceBus&) = delete;
  DeviceBus& operator=(const DeviceBus&) = delete;

  // Interfaces are listed and opened on the chosen backend; the real one is the default.
  // Handles opened before a switch keep working.
  DeviceBackendKind backend() const;
  void useVirtual();
  void useReal();

  // Virtual backend. The bus keeps the device until it is detached; handles still open on a
  // detached device fail every transfer with ERROR_DEVICE_NOT_CONNECTED.
  void attach(std::shared_ptr<VirtualUsbDevice> device);
  void detach(const VirtualUsbDevice& device);
  // A hosted device calls this whenever its interfaces vanish or come back (the sensor's
  // re-enumeration). Handles opened before stop working, as they do on a real bus.
  void reenumerated(const VirtualUsbDevice& device);

  // Real backend: catches up with the machine (the settle hook of a mocked kernel) and delivers
  // the device changes its watcher posted since the last delivery. The message loops deliver
  // them by themselves; a test without a loop calls this. It never blocks.
  void pollEvents();

  struct State;

 private:
  friend DeviceBackend& activeDeviceBackend();
  DeviceBus();
  std::unique_ptr<State> state_;
};

inline DeviceBus& deviceBus() {
  return DeviceBus::instance();
}

// SENSOR_SIM set to a model id (1 to 8) selects the virtual backend and gives the id, so that
// start-up attaches one simulated sensor of that model; otherwise the real backend and nothing.
std::optional<int> useSimulatedDevicesFromEnvironment();

}  // namespace plat
