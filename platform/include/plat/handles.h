#pragma once

// Kernel handles: every HANDLE the layer gives out (files, mutexes, device interfaces) names
// an object in one table, so CloseHandle works on all of them and a stale handle is refused.
#include <functional>
#include <memory>
#include <string_view>

#include "win/types.h"

namespace plat {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

HANDLE registerHandle(std::unique_ptr<KernelObject> object);
// The object behind a handle, or null for an unknown or closed handle.
KernelObject* lookupHandle(HANDLE handle);
template <typename T>
T* lookupHandleAs(HANDLE handle) {
  return dynamic_cast<T*>(lookupHandle(handle));
}
// Destroys the object; false for an unknown handle.
bool closeHandle(HANDLE handle);

// CreateFileW hands paths of device interfaces ("\\?\..." and "\\.\...") to this opener, which
// the device bus installs. It returns null (and sets the last error) when nothing opens.
using DevicePathOpener = std::function<std::unique_ptr<KernelObject>(std::u16string_view path)>;
void setDevicePathOpener(DevicePathOpener opener);
std::unique_ptr<KernelObject> openDevicePath(std::u16string_view path);

}  // namespace plat
