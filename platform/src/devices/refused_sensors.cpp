#include "refused_sensors.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <vector>

#include "refusal_fix.h"
#include "refusal_texts.h"
#include "udev_presence.h"
#include "udev_settle_look.h"

namespace plat {
namespace {

struct Refusal {
  RefusedSensor sensor;
  std::function<bool()> stillPlugged;
};

std::mutex refusalMutex;
std::vector<Refusal> refusals;  // the plugs still in, oldest first

// Drops the refusals whose plug went; the caller holds the mutex.
void dropGone() {
  std::erase_if(refusals, [](const Refusal& refusal) { return !refusal.stillPlugged(); });
}

}  // namespace

void reportUnopenableSensor(RefusedSensor sensor, std::function<bool()> stillPlugged) {
  std::lock_guard lock(refusalMutex);
  dropGone();
  const auto same = std::ranges::find_if(
      refusals, [&](const Refusal& refusal) { return refusal.sensor.node == sensor.node; });
  if (same != refusals.end()) return;  // said for this plug already
  // udev may not have given the node its access yet: said only if it still stands once udev settled.
  if (udevIsAtWork(udevRunDirectory())) {
    lookAgainWhenUdevSettles();
    return;
  }
  sensor.fix = refusalFixFor(sensor.file);
  std::cerr << refusalAdvice(sensor);
  refusals.push_back({std::move(sensor), std::move(stillPlugged)});
}

void forgetRefusal(std::string_view node) {
  std::lock_guard lock(refusalMutex);
  std::erase_if(refusals, [&](const Refusal& refusal) { return refusal.sensor.node == node; });
}

std::optional<RefusedSensor> refusedSensor() {
  std::lock_guard lock(refusalMutex);
  dropGone();
  if (refusals.empty()) return std::nullopt;
  return refusals.back().sensor;
}

}  // namespace plat
