/*
 * Holds the process-wide choice between the virtual and the real device backend, and sends
 * device-path opens, enumeration and change polling to whichever one is chosen. The choice lives
 * in one State behind a mutex. The real backend is made on first need and then kept. Virtual
 * devices are attached and detached straight on the virtual backend, and each change that takes
 * effect raises a device-change notification.
 */
#include "plat/device_bus.h"

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string_view>

#include "plat/device_change.h"
#include "real_backend.h"
#include "virtual_backend.h"

namespace plat {

struct DeviceBus::State {
  mutable std::mutex mutex;
  DeviceBackendKind kind = DeviceBackendKind::Real;
  VirtualBackend virtualBackend;
  // Made when the real bus is chosen, so that runs on the virtual bus never touch the USB stack.
  std::unique_ptr<RealBackend> realBackend;

  // Callers hold the mutex; each shown caller takes it first.
  RealBackend& real() {
    if (!realBackend) realBackend = std::make_unique<RealBackend>();
    return *realBackend;
  }
};

DeviceBus& DeviceBus::instance() {
  static DeviceBus bus;
  return bus;
}

DeviceBus::DeviceBus() : state_(std::make_unique<State>()) {
  // The opener asks for the active backend at each call, so a later switch applies to every open
  // made after it.
  setDevicePathOpener([](std::u16string_view path) { return activeDeviceBackend().open(path); });
}

DeviceBus::~DeviceBus() = default;

DeviceBackendKind DeviceBus::backend() const {
  std::lock_guard lock(state_->mutex);
  return state_->kind;
}

void DeviceBus::useVirtual() {
  std::lock_guard lock(state_->mutex);
  state_->kind = DeviceBackendKind::Virtual;
}

void DeviceBus::useReal() {
  std::lock_guard lock(state_->mutex);
  state_->kind = DeviceBackendKind::Real;
  // From now on devices that come and go are watched, also before the first look at the bus.
  state_->real();
}

void DeviceBus::attach(std::shared_ptr<VirtualUsbDevice> device) {
  if (!device) return;
  state_->virtualBackend.attach(std::move(device));
  notifyDeviceChange();
}

// Notifies only when the virtual backend reports a change, so detaching a device that is not
// attached raises no event.
void DeviceBus::detach(const VirtualUsbDevice& device) {
  if (state_->virtualBackend.detach(device)) notifyDeviceChange();
}

void DeviceBus::reenumerated(const VirtualUsbDevice& device) {
  if (state_->virtualBackend.reenumerated(device)) notifyDeviceChange();
}

void DeviceBus::pollEvents() {
  RealBackend* real = nullptr;
  {
    std::lock_guard lock(state_->mutex);
    // The backend is picked under the lock but settled outside it, so the mutex is not held while
    // settle runs.
    if (state_->kind == DeviceBackendKind::Real) real = &state_->real();
  }
  if (real) real->settle();
  deliverPostedDeviceChanges();
}

DeviceBackend& activeDeviceBackend() {
  auto& state = *DeviceBus::instance().state_;
  std::lock_guard lock(state.mutex);
  // The reference outlives the lock. Both backends stay in State, so the reference stays valid,
  // but the choice can change after this returns.
  if (state.kind == DeviceBackendKind::Virtual) return state.virtualBackend;
  return state.real();
}

std::optional<int> useSimulatedDevicesFromEnvironment() {
  const char* value = std::getenv("SENSOR_SIM");
  const std::string_view text = value ? value : "";
  int model = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), model);
  // For example, SENSOR_SIM=3 selects the virtual bus and returns 3. A value of 9 or 3x falls back
  // to the real bus with a warning; an unset or empty value falls back silently.
  if (!text.empty() && error == std::errc{} && end == text.data() + text.size() && model >= 1 && model <= 8) {
    deviceBus().useVirtual();
    return model;
  }
  if (!text.empty())
    std::cerr << "SENSOR_SIM=" << text << " is not a sensor model id (1 to 8); using the USB devices.\n";
  deviceBus().useReal();
  return std::nullopt;
}

}  // namespace plat
