#pragma once

// Whether udev has handled a device node yet. The kernel makes a node (root-only) and announces it;
// udev then applies its rules, the access the sensors' udev rule gives among them, and writes the
// node's entry in its database under /run/udev/data, which is what libudev's
// udev_device_get_is_initialized reads. hidapi lists a node from the moment the kernel made it, so
// a node without its entry is one whose access is still to come, and whose change is still to be
// heard (plat/device_change.h).
#include <string_view>

namespace plat {

// The node of a class device (e.g. "/sys/class/hidraw/hidraw3"): its entry "c<major>:<minor>" is
// there. Where no udev runs (udev_presence.h) nothing will ever handle a node, and every node
// counts as handled.
bool udevHasHandled(std::string_view classDevice);

}  // namespace plat
