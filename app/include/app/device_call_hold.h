#pragma once

// A window that calls a device function which waits in a message box or a file dialog holds
// the device for that long: the device's own code is on the stack under the nested loop. The
// monitor window deletes its device through DeleteDevice, which keeps the object until no such
// call is waiting, so a sensor disconnected or lost meanwhile (or the program ended) cannot pull
// the device out from under it. The monitor window has let go of the device either way.
#include <memory>

class CTouchDevBase;

class CDeviceCallHold {
 public:
  CDeviceCallHold();
  ~CDeviceCallHold();
  CDeviceCallHold(const CDeviceCallHold&) = delete;
  CDeviceCallHold& operator=(const CDeviceCallHold&) = delete;

  // Deletes the device now, or when the last hold ends.
  static void DeleteDevice(std::unique_ptr<CTouchDevBase> device);
  static int Count();
};
