#pragma once

// The bus backend that hosts in-process devices (the simulated sensor).
#include <memory>
#include <mutex>
#include <vector>

#include "device_backend.h"

namespace plat {

class VirtualBackend : public DeviceBackend {
 public:
  // What the bus keeps of a hosted device; open handles share it, so they see a detach or a
  // re-enumeration.
  struct Hosted;

  ~VirtualBackend() override;

  void attach(std::shared_ptr<VirtualUsbDevice> device);
  // False when the device is not hosted here.
  bool detach(const VirtualUsbDevice& device);
  bool reenumerated(const VirtualUsbDevice& device);

  std::vector<std::u16string> interfacePaths(const GUID& interfaceClass) override;
  std::unique_ptr<KernelObject> open(std::u16string_view path) override;

 private:
  std::vector<std::shared_ptr<Hosted>> snapshot() const;

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Hosted>> hosted_;
  int nextInstance_ = 1;
};

}  // namespace plat
