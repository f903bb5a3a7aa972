#include "plat/device_change.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace plat {
namespace {
std::function<void()>& listener() {
  static std::function<void()> instance;
  return instance;
}

std::atomic<bool> posted{false};

// The waker is set and cleared on the UI thread and called from the posting thread. Never
// destroyed: a watcher thread may still post while the process's statics go.
std::mutex wakerMutex;
std::function<void()>& waker() {
  static std::function<void()>& instance = *new std::function<void()>;
  return instance;
}
}  // namespace

void setDeviceChangeListener(std::function<void()> newListener) {
  listener() = std::move(newListener);
}

void notifyDeviceChange() {
  if (auto& current = listener()) current();
}

void postDeviceChange() {
  posted.store(true);
  std::lock_guard lock(wakerMutex);
  if (auto& wake = waker()) wake();
}

bool deliverPostedDeviceChanges() {
  if (!posted.exchange(false)) return false;
  notifyDeviceChange();
  return true;
}

void setDeviceChangeWaker(std::function<void()> wake) {
  std::lock_guard lock(wakerMutex);
  waker() = std::move(wake);
}

}  // namespace plat
