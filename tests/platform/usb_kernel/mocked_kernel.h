#pragma once

// A mocked Linux kernel for the real device bus backend: plugged devices (any
// plat::VirtualUsbDevice, usually a simulated sensor) appear in a umockdev test bed as the kernel
// shows a USB device: sysfs entries with ids, strings and descriptors, a HID interface with its
// report descriptor and hidraw node, and, while the device streams, the vendor interface with
// its bulk pipe on the usbfs node. hidapi and libusb find and open them through their usual
// paths, and their ioctls reach the device (usbfs_node.h, hidraw_node.h).
//
// The test program must run under umockdev's preload (umockdev-wrapper), which ctest does. One
// kernel serves the whole process, since libusb keeps its hot-plug monitor on the first test bed.
// Before the real backend looks at the bus the kernel settles: a device whose interfaces came or
// went on the virtual clock is re-enumerated with a new address and new nodes, and the nodes of
// the old enumeration stay dead. Nodes that come and go are announced to udev's listeners as the
// kernel does: the USB device before its hidraw node when they come, after it when they go. As the
// kernel does, a new hidraw node takes the lowest number no present node holds. udev's database
// (the entry of each hidraw node it has handled) lives in the test bed, where the real backend is
// pointed to look for it; umockdev's preload leads only /sys and /dev there.
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ioctl_node.h"
#include "plat/virtual_usb_device.h"
#include "plugged_device.h"
#include "umockdev_api.h"

namespace usb_kernel {

class UsbfsNode;

// One ioctl that reached a device, as the device saw it.
struct KernelCall {
  std::string node;
  std::string request;       // set-feature, get-feature, claim, release, submit, control-in, bulk-in,
                             // bulk-in-waiting, discard, clear-halt
  std::uint32_t value = 0;   // report id, interface number, endpoint, or descriptor type and index
  std::uint32_t length = 0;  // bytes asked for, or for bulk-in bytes delivered
  int error = 0;             // the errno or URB status given (positive), 0 on success
  friend bool operator==(const KernelCall&, const KernelCall&) = default;
};

class MockedKernel {
 public:
  // Empty when the process runs under umockdev's preload; otherwise why the kernel cannot be mocked.
  static std::string unavailableReason();
  static MockedKernel& instance();

  // A test starts with no devices, nodes or calls, and udev running; the real backend settles
  // through this kernel.
  void reset();
  // No udev runs from now on, as in a container that makes an empty file at udev's control path
  // (for libudev's monitors) and keeps no udev database: nothing writes a node's entry.
  void runWithoutUdev();
  // How udev leaves the device's nodes: open to the user (the udev rule installed), open to nobody
  // (no rule; see WithoutFileOverride), or the hidraw node not handled yet: as the kernel made it,
  // root-only, without its udev database entry and not announced, until udevHandlesHidraw. The
  // test program runs as the owner of the test bed's files (often root), so root-only is mode 0.
  // kStreamingDenied: only the USB device node (the streaming interface's) opens to nobody.
  // kSensorGroupOnly: the rule's group line applied, and the user is not at the seat: the nodes
  // belong to the group plugdev and to another user (nobody), mode 0660, where the group is known.
  enum class Access { kOpen, kDenied, kHidrawNotYetHandled, kStreamingDenied, kSensorGroupOnly };
  // Where the device's configuration lists its HID interface while both interfaces are there:
  // after the vendor interface (numbers 0 vendor, 1 HID) or before it (0 HID, 1 vendor).
  enum class InterfaceOrder { kVendorFirst, kHidFirst };
  void plug(std::shared_ptr<plat::VirtualUsbDevice> device, Access access = Access::kOpen,
            InterfaceOrder order = InterfaceOrder::kVendorFirst);
  // Empty when the device's hidraw node belongs to the sensors' group and the test does not run in
  // it, as Access::kSensorGroupOnly means; otherwise why not here (no such group, or a test that
  // may not give files away or runs in the group).
  std::string sensorGroupOnlyMissing(const plat::VirtualUsbDevice& device);
  // The device's nodes vanish; open ones fail every transfer with ENODEV.
  void unplug(const plat::VirtualUsbDevice& device);
  // The device's nodes open for nobody, as without the udev rule (see WithoutFileOverride).
  void denyAccess(const plat::VirtualUsbDevice& device);
  // udev's event of one node of the device alone (as when the HID driver binds a moment after the
  // USB device came): action is "add", "remove" or "change".
  enum class Node { kUsbDevice, kHidraw };
  void announce(const plat::VirtualUsbDevice& device, Node node, const char* action);
  // From now on to the next reset, nodes come and go without a word to udev's listeners, as when
  // their announcements were lost (an overrun) or nobody makes them (no udev in a container or
  // under WSL with usbip); sysfs and the nodes show the devices as ever.
  void stopAnnouncing();
  // The real bus's udev socket fails at the watcher's next look, which one event of the device
  // ("change" of its USB device) brings: a burst overran its buffer, or it is gone for good.
  enum class UdevSocketFault { kOverrun, kGone };
  void failUdevSocket(const plat::VirtualUsbDevice& device, UdevSocketFault fault);
  // udev's queue holds events it has not finished (its queue file is there), or is empty again.
  // Nothing is announced: udev announces each event as it finishes it, not the queue's end.
  void udevAtWork(bool working);
  // udev's rules give the user access to the device's nodes, plugged with Access::kDenied, whose
  // events were heard before: no event comes of it.
  void udevGivesAccess(const plat::VirtualUsbDevice& device);
  // udev gets to the hidraw node of a device plugged with Access::kHidrawNotYetHandled: applies
  // the rule's access, writes the node's database entry and announces it.
  void udevHandlesHidraw(const plat::VirtualUsbDevice& device);
  // Bulk reads of the endpoint end in a stall until the host clears the halt.
  void stallEndpoint(const plat::VirtualUsbDevice& device, std::uint8_t endpoint);
  // The device is pulled out while its next bulk read is in flight.
  void unplugDuringNextBulkRead(const plat::VirtualUsbDevice& device);
  // The device is being pulled out: from now on its bulk reads end with a protocol error (the
  // URB's status EPROTO), as a real pull often ends them before the hub reports the device gone;
  // unplug() then takes it away.
  void failBulkReadsAsPulled(const plat::VirtualUsbDevice& device);
  // How long a bulk read waits on the virtual clock for the device's frame (the host's transfer
  // time-out, which the kernel does not see).
  std::uint32_t frameWaitMs = 1000;

  // Nodes of the device's present enumeration; empty when it has none.
  std::string hidrawNode(const plat::VirtualUsbDevice& device);
  std::string usbfsNode(const plat::VirtualUsbDevice& device);
  std::vector<KernelCall> calls() const;
  void clearCalls();

  // Brings the test bed up to the devices' present state (the real backend calls it).
  void settle();
  // Handlers record what reached a device.
  void record(KernelCall call);

  ~MockedKernel();
  MockedKernel(const MockedKernel&) = delete;
  MockedKernel& operator=(const MockedKernel&) = delete;

 private:
  MockedKernel();
  std::shared_ptr<PluggedDevice> find(const plat::VirtualUsbDevice& device);
  void remove(PluggedDevice& plugged);
  void enumerate(const std::shared_ptr<PluggedDevice>& plugged);
  void settleLocked();
  // The kernel gives a bus's devices the addresses 1 to 127 (1 is its root hub's) in turn,
  // going on after the one it gave last and passing over those in use.
  int takeAddress();
  int takeHidrawNumber();
  // The test bed's top, which umockdev leads /sys and /dev to.
  std::string rootDirectory() const;
  // The test bed's copy of udev's state directory (/run/udev) and a node's database entry in it.
  std::string udevRunDirectory() const;
  void writeUdevEntry(const PluggedDevice& plugged, bool handled);
  void handleHidrawLocked(PluggedDevice& plugged);
  // udev's announcement of a node that came, went or changed, unless announcements stopped.
  void sendUevent(const std::string& sysPath, const char* action);

  UMockdevTestbed* testbed_ = nullptr;
  std::recursive_mutex mutex_;  // the test bed and the device list
  std::vector<std::shared_ptr<PluggedDevice>> plugged_;
  // Nodes live until the next reset, so that a file still open on a gone device gets ENODEV.
  std::vector<std::unique_ptr<IoctlNode>> nodes_;
  std::vector<std::unique_ptr<UsbfsNode>> usbfsNodes_;
  bool announcing_ = true;
  static constexpr int kFirstAddress = 2;
  static constexpr int kLastAddress = 127;
  int nextAddress_ = kFirstAddress;
  int nextHidraw_ = 0;
  int nextHidDevice_ = 1;
  std::set<int> freeHidraw_;  // numbers below nextHidraw_ that no present node holds
  mutable std::mutex callsMutex_;
  std::vector<KernelCall> calls_;
};

// Drops, for the calling thread, the power to open files whatever their mode (root has it), so
// that a node without access rights is refused to this thread as it is to a plain user.
class WithoutFileOverride {
 public:
  WithoutFileOverride();
  ~WithoutFileOverride();
  WithoutFileOverride(const WithoutFileOverride&) = delete;
  WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

 private:
  std::uint32_t saved_[2] = {};
  bool changed_ = false;
};

}  // namespace usb_kernel
