#pragma once

// The usbfs node of a plugged device as libusb uses it: capabilities, interface claims, URBs
// submitted, reaped and discarded, and endpoint halts. Control URBs carry standard descriptor
// requests to the device; bulk IN URBs carry one frame each. A bulk read the device leaves
// unanswered within the frame wait stays in flight until the host gives up on it and discards it,
// as on a real bus, where only the host times a transfer out.
#include <deque>
#include <mutex>
#include <vector>

#include "ioctl_node.h"
#include "plugged_device.h"
#include "umockdev_api.h"

namespace usb_kernel {

class UsbfsNode {
 public:
  explicit UsbfsNode(NodeContext context) : node_(std::move(context)) {}
  void answer(UMockdevIoctlClient* client);

 private:
  struct Urb {
    ClientMemory urb;
    ClientMemory buffer;
  };
  void submit(UMockdevIoctlClient* client);
  void control(Urb& urb);
  void bulkIn(Urb& urb, std::uint8_t endpoint);
  void reap(UMockdevIoctlClient* client);
  void discard(UMockdevIoctlClient* client);
  void claim(UMockdevIoctlClient* client, const char* request, bool checkInterface);
  void clearHalt(UMockdevIoctlClient* client);
  static void finish(Urb& urb, int status, std::uint32_t actualLength);
  bool hasInEndpoint(std::uint8_t endpoint) const;

  NodeContext node_;
  std::mutex mutex_;
  std::deque<Urb> done_;      // reapable, oldest first
  std::vector<Urb> waiting_;  // bulk reads the device has not answered
};

}  // namespace usb_kernel
