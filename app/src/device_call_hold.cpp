/*
 * A counted hold that defers device deletion: while any hold exists, devices given to DeleteDevice
 * are parked, and they are freed when the last hold ends.
 */
#include "app/device_call_hold.h"

#include <vector>

#include "device/touch_dev_base.h"

namespace {

int gHolds = 0;

std::vector<std::unique_ptr<CTouchDevBase>>& PendingDevices() {
  static std::vector<std::unique_ptr<CTouchDevBase>> pending;
  return pending;
}

}  // namespace

CDeviceCallHold::CDeviceCallHold() {
  ++gHolds;
}

CDeviceCallHold::~CDeviceCallHold() {
  if (--gHolds == 0) PendingDevices().clear();
}

void CDeviceCallHold::DeleteDevice(std::unique_ptr<CTouchDevBase> device) {
  if (gHolds == 0) return;  // the device goes with the argument
  PendingDevices().push_back(std::move(device));
}

int CDeviceCallHold::Count() {
  return gHolds;
}
