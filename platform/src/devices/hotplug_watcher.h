#pragma once

// The machine's device nodes as they come and go, for the real bus: a thread that listens to udev
// for the two kinds of node a sensor has, its USB device (which carries the WinUSB interface) and
// its hidraw node (the HID interface), and posts each arrival, removal or change to the UI thread
// (plat/device_change.h). The events come once udev has applied its rules, so a node announced
// is one the user may open. A sensor's hidraw node comes a moment after its USB device: a connect
// search that ran too early for it looks again on the second change, as on a bus that reports
// every device node.
#include <memory>

namespace plat {

class HotplugWatcher {
 public:
  // Without udev (no monitor can be made) it watches nothing.
  HotplugWatcher();
  ~HotplugWatcher();
  HotplugWatcher(const HotplugWatcher&) = delete;
  HotplugWatcher& operator=(const HotplugWatcher&) = delete;

 private:
  struct Monitor;
  std::unique_ptr<Monitor> monitor_;
};

}  // namespace plat
