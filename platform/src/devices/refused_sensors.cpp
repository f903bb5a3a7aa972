#include "refused_sensors.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <vector>

#include "plat/utf8.h"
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

std::string usbIdText(UsbId id) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", id.vendorId, id.productId);
  return text;
}

std::string refusedLine(const RefusedSensor& sensor) {
  return "The touch sensor " + usbIdText(sensor.id) + " (" + sensor.node +
         ") is connected but cannot be opened: " + sensor.reason + ".";
}

void sayOnStandardError(const RefusedSensor& sensor) {
  std::cerr << refusedLine(sensor) << "\nInstall the udev rule " << kSensorUdevRuleFile
            << " of the source tree:\n  sudo cp " << kSensorUdevRuleFile
            << " /etc/udev/rules.d/ && sudo udevadm control --reload && sudo udevadm trigger\n"
               "then unplug the sensor and plug it in again. Away from the seat (a remote desktop, ssh -X, "
               "another user), also join the group "
            << kSensorGroup << ":\n  sudo usermod -aG " << kSensorGroup << " $USER\nthen log in again.\n";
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
  sayOnStandardError(sensor);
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

RefusalLines refusalLines(const RefusedSensor& sensor) {
  // The windows' room is small: the rule and its command; standard error and README.md say the rest.
  return {fromUtf8("Touch sensor " + usbIdText(sensor.id) + " (" + sensor.node + "): " + sensor.reason + "."),
          fromUtf8("Fix: sudo cp " + std::string(kSensorUdevRuleFile) +
                   " /etc/udev/rules.d/ and plug it in again.")};
}

}  // namespace plat
