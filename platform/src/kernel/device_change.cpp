#include "plat/device_change.h"

#include <utility>

namespace plat {
namespace {
std::function<void()>& listener() {
  static std::function<void()> instance;
  return instance;
}
}  // namespace

void setDeviceChangeListener(std::function<void()> newListener) {
  listener() = std::move(newListener);
}

void notifyDeviceChange() {
  if (auto& current = listener()) current();
}

}  // namespace plat
