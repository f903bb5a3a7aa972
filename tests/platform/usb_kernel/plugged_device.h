#pragma once

// What the mocked kernel keeps of one plugged device, and what each of its device nodes knows:
// the generation of the enumeration that made the node (a node of an earlier one is dead, as a
// file handle of a device that re-enumerated is) and the configuration it was made with.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "plat/virtual_usb_device.h"
#include "usb_descriptors.h"

namespace usb_kernel {

class MockedKernel;

struct PluggedDevice {
  std::shared_ptr<plat::VirtualUsbDevice> device;
  std::atomic<int> generation{0};
  std::atomic<bool> pulled{false};
  std::atomic<bool> pullOnNextBulkRead{false};
  std::atomic<bool> bulkReadsFail{false};  // with a protocol error, as the device is being pulled
  std::mutex faultMutex;
  std::set<std::uint8_t> stalled;  // guarded by faultMutex

  // Only the thread that settles the kernel touches these.
  std::pair<bool, bool> shown{false, false};  // HID, vendor interface
  bool denied = false;
  // Only the USB device node opens to nobody.
  bool usbfsDenied = false;
  // The nodes belong to the sensors' group and to another user.
  bool sensorGroupOnly = false;
  bool hidFirst = false;      // the configuration lists the HID interface first
  bool hidrawHandled = true;  // udev has handled the hidraw node (see MockedKernel::Access)
  int address = 0;            // on the bus, while enumerated
  int hidraw = -1;            // the hidraw node's number while there is one
  std::string sysPath;
  std::string hidrawSysPath;
  std::string hidrawNode;
  std::string usbfsNode;
};

struct NodeContext {
  MockedKernel* kernel = nullptr;
  std::shared_ptr<PluggedDevice> plugged;
  int generation = 0;
  std::string devnode;
  ConfigLayout layout;
  std::vector<std::uint8_t> reportDescriptor;

  // The node still leads to the device: not pulled, not re-enumerated, its interface there.
  bool alive(bool hidInterface) const {
    if (plugged->pulled || plugged->generation != generation) return false;
    return hidInterface ? plugged->device->hidPresent() : plugged->device->winUsbPresent();
  }
};

}  // namespace usb_kernel
