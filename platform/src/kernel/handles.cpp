/*
 * Keeps one process-wide table, guarded by a mutex, that maps handle values to the KernelObjects
 * it owns. registerHandle hands out rising values, lookupHandle lends a pointer to the object, and
 * closeHandle removes the object and destroys it. The table also holds the device opener, which
 * openDevicePath copies under the lock and then calls.
 */
#include "plat/handles.h"

#include <map>
#include <mutex>

#include "win/errors.h"

namespace plat {
namespace {

struct HandleTable {
  std::mutex mutex;
  std::map<std::uintptr_t, std::unique_ptr<KernelObject>> objects;
  // Handle values are never reused, so a stale handle cannot reach a newer object.
  std::uintptr_t next = 0x1000;
  DevicePathOpener deviceOpener;
};

HandleTable& table() {
  static HandleTable instance;
  return instance;
}

}  // namespace

HANDLE registerHandle(std::unique_ptr<KernelObject> object) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  const std::uintptr_t value = t.next;
  // Values are multiples of 4, starting at 0x1000: 0x1000, then 0x1004, and so on.
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

KernelObject* lookupHandle(HANDLE handle) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  const auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second.get();
}

bool closeHandle(HANDLE handle) {
  std::unique_ptr<KernelObject> doomed;
  {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == t.objects.end()) return false;
    doomed = std::move(it->second);
    t.objects.erase(it);
  }
  // Destroyed outside the lock: a destructor may close other handles.
  return true;
}

void setDevicePathOpener(DevicePathOpener opener) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  t.deviceOpener = std::move(opener);
}

std::unique_ptr<KernelObject> openDevicePath(std::u16string_view path) {
  DevicePathOpener opener;
  {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    // The opener is copied out so that it runs without holding the table lock.
    opener = t.deviceOpener;
  }
  if (!opener) {
    // With no opener set, every device path fails with ERROR_FILE_NOT_FOUND.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return opener(path);
}

}  // namespace plat
