#pragma once

// The machine's device nodes as they come and go, for the real bus: a thread that listens to udev
// for the two kinds of node a sensor has, its USB device (which carries the WinUSB interface) and
// its hidraw node (the HID interface), and posts each arrival, removal or change to the UI thread
// (plat/device_change.h). The events come once udev has applied its rules, so a node announced
// is one the user may open. A sensor's hidraw node comes a moment after its USB device: a connect
// search that ran too early for it looks again on the second change, as on a bus that reports
// every device node.
//
// The watcher keeps watching until it is destroyed. When udev's socket fails (a burst of events,
// from a dock, a hub or `udevadm trigger`, overruns its buffer, and events are lost), it takes
// what the socket still holds, makes the socket again if it stays failed, and posts one change
// for what it did not hear. It also posts one change once udev has settled when a refusal found
// while udev was at work wants another look (udev_settle_look.h).
#include <memory>

namespace plat {

class HotplugWatcher {
 public:
  // Without udev (no monitor can be made) it watches nothing. Without a udev daemon (nobody
  // announces what comes and goes) it says so on standard error.
  HotplugWatcher();
  ~HotplugWatcher();
  HotplugWatcher(const HotplugWatcher&) = delete;
  HotplugWatcher& operator=(const HotplugWatcher&) = delete;

 private:
  struct Monitor;
  std::unique_ptr<Monitor> monitor_;
};

// For tests: how the watcher's udev socket fails at its next wake-up. An overrun reports an
// error once, as the kernel does when a burst filled the buffer; a gone socket fails every look
// until the watcher makes a new one.
enum class UdevSocketFault { kNone, kOverrun, kGone };
void failUdevSocketAtNextLook(UdevSocketFault fault);

}  // namespace plat
