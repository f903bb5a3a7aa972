/*
 * Answers the usbfs ioctls that a libusb handle sends to a mocked device node, and records each
 * significant request on the node's kernel as a KernelCall. submit reads the client's usbdevfs_urb
 * header and hands control URBs to control, which fetches descriptors from the device, and bulk IN
 * URBs to bulkIn, which reads one frame. Both write status and length back into the client's URB
 * through finish and queue it on done_, where reap hands out the oldest. A bulk read that times
 * out waits in waiting_ until discard completes it with -ENOENT. mutex_ guards both queues.
 */
#include "usbfs_node.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <span>

#include "mocked_kernel.h"

namespace usb_kernel {
namespace {

// With scatter-gather libusb sends one bulk read as one URB of any length, so one URB is one
// frame; reaping after a disconnect is what the node does.
constexpr std::uint32_t kCapabilities = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_SCATTER_GATHER |
                                        USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
// A standard device-to-host request, GET_DESCRIPTOR and the 8-byte setup packet, as USB defines
// them; control answers nothing else.
constexpr std::uint8_t kStandardDeviceIn = 0x80;
constexpr std::uint8_t kGetDescriptor = 6;
constexpr std::size_t kSetupLength = 8;

}  // namespace

void UsbfsNode::answer(UMockdevIoctlClient* client) {
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  // A node whose device went away fails everything with ENODEV but what a closing handle still
  // does: reap and discard what it submitted, release its interface.
  if (request != USBDEVFS_REAPURBNDELAY && request != USBDEVFS_REAPURB && request != USBDEVFS_DISCARDURB &&
      request != USBDEVFS_RELEASEINTERFACE && request != USBDEVFS_IOCTL && !node_.alive(false)) {
    umockdev_ioctl_client_complete(client, -1, ENODEV);
    return;
  }
  switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
      ClientMemory out(umockdev_ioctl_client_get_arg(client), 0, sizeof kCapabilities);
      if (out) out.write(0, &kCapabilities, sizeof kCapabilities);
      umockdev_ioctl_client_complete(client, 0, 0);
      return;
    }
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_DISCONNECT_CLAIM:
      claim(client, "claim", true);
      return;
    case USBDEVFS_RELEASEINTERFACE:
      claim(client, "release", false);
      return;
    case USBDEVFS_GETDRIVER:
      // No kernel driver is bound to the sensors' vendor interface.
      umockdev_ioctl_client_complete(client, -1, ENODATA);
      return;
    case USBDEVFS_SUBMITURB:
      submit(client);
      return;
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
      reap(client);
      return;
    case USBDEVFS_DISCARDURB:
      discard(client);
      return;
    case USBDEVFS_CLEAR_HALT:
      clearHalt(client);
      return;
    // These complete as successes without changing any state.
    case USBDEVFS_IOCTL:
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_RESET:
    case USBDEVFS_RESETEP:
      umockdev_ioctl_client_complete(client, 0, 0);
      return;
    default:
      umockdev_ioctl_client_complete(client, -1, ENOTTY);
  }
}

void UsbfsNode::claim(UMockdevIoctlClient* client, const char* request, bool checkInterface) {
  // Both ioctls start with the interface number.
  ClientMemory number(umockdev_ioctl_client_get_arg(client), 0, sizeof(unsigned int));
  // The interface number, or 0 when the argument cannot be read, in which case the call fails with
  // EFAULT.
  KernelCall call{node_.devnode, request, number ? *reinterpret_cast<unsigned int*>(number.bytes()) : 0u};
  if (!number)
    call.error = EFAULT;
  else if (checkInterface && call.value >= node_.layout.interfaceCount())
    call.error = ENOENT;
  node_.kernel->record(call);
  umockdev_ioctl_client_complete(client, call.error ? -1 : 0, call.error);
}

bool UsbfsNode::hasInEndpoint(std::uint8_t endpoint) const {
  return std::ranges::any_of(node_.layout.vendorEndpoints,
                             [&](const plat::UsbPipeInfo& pipe) { return pipe.endpoint == endpoint; });
}

void UsbfsNode::submit(UMockdevIoctlClient* client) {
  Urb urb{ClientMemory(umockdev_ioctl_client_get_arg(client), 0, sizeof(usbdevfs_urb)), {}};
  if (!urb.urb) {
    umockdev_ioctl_client_complete(client, -1, EFAULT);
    return;
  }
  const usbdevfs_urb header = *reinterpret_cast<const usbdevfs_urb*>(urb.urb.bytes());
  // A zero or negative length leaves buffer empty; a control URB then fails the setup-length test
  // below.
  if (header.buffer_length > 0)
    urb.buffer = ClientMemory(urb.urb.get(), offsetof(usbdevfs_urb, buffer),
                              static_cast<std::size_t>(header.buffer_length));
  // Control needs room for the setup packet. Bulk must be IN (bit 7) and listed in
  // vendorEndpoints. Every other URB, including bulk OUT and interrupt, is refused with ENOENT,
  // and a negative length is recorded as 0.
  if (header.type == USBDEVFS_URB_TYPE_CONTROL && header.buffer_length >= static_cast<int>(kSetupLength)) {
    control(urb);
  } else if (header.type == USBDEVFS_URB_TYPE_BULK && (header.endpoint & 0x80) &&
             hasInEndpoint(header.endpoint)) {
    bulkIn(urb, header.endpoint);
  } else {
    // No such endpoint in the active configuration.
    node_.kernel->record({node_.devnode, "submit", header.endpoint,
                          static_cast<std::uint32_t>(std::max(header.buffer_length, 0)), ENOENT});
    umockdev_ioctl_client_complete(client, -1, ENOENT);
    return;
  }
  // Success only means queued or parked; the transfer's outcome reaches the caller through reap.
  umockdev_ioctl_client_complete(client, 0, 0);
}

void UsbfsNode::control(Urb& urb) {
  const std::uint8_t* setup = urb.buffer.bytes();
  // Setup fields are little-endian: wValue carries the descriptor type in its high byte and the
  // index in its low byte, and wIndex is passed through.
  const std::uint16_t value = static_cast<std::uint16_t>(setup[2] | (setup[3] << 8));
  const std::uint16_t index = static_cast<std::uint16_t>(setup[4] | (setup[5] << 8));
  const std::uint16_t length = static_cast<std::uint16_t>(setup[6] | (setup[7] << 8));
  KernelCall call{node_.devnode, "control-in", value, length};
  std::uint32_t actual = 0;
  if (setup[0] != kStandardDeviceIn || setup[1] != kGetDescriptor) {
    call.error = EPIPE;  // the sensors answer no other request on endpoint 0
  } else {
    const auto bytes =
        node_.plugged->device->descriptor(static_cast<std::uint8_t>(value >> 8), value & 0xFF, index);
    if (!bytes) {
      // A missing descriptor stalls endpoint 0 while the device lives, and gives ENODEV once it
      // has gone.
      call.error = node_.alive(false) ? EPIPE : ENODEV;
    } else {
      // The copy is capped by the descriptor, wLength and the room after the setup bytes. For
      // example, an 18-byte descriptor with wLength 64 in a 72-byte buffer gives 18 bytes, written
      // from offset 8.
      actual = static_cast<std::uint32_t>(
          std::min<std::size_t>({bytes->size(), length, urb.buffer.size() - kSetupLength}));
      urb.buffer.write(kSetupLength, bytes->data(), actual);
    }
  }
  node_.kernel->record(call);
  // finish takes a negated errno, so success is 0.
  finish(urb, -call.error, actual);
  std::lock_guard lock(mutex_);
  done_.push_back(std::move(urb));
}

void UsbfsNode::bulkIn(Urb& urb, std::uint8_t endpoint) {
  KernelCall call{node_.devnode, "bulk-in", endpoint, static_cast<std::uint32_t>(urb.buffer.size())};
  PluggedDevice& plugged = *node_.plugged;
  bool stalled = false;
  {
    std::lock_guard lock(plugged.faultMutex);
    stalled = plugged.stalled.count(endpoint) > 0;
  }
  std::uint32_t transferred = 0;
  bool answered = true;
  // A pending pull takes precedence over failing reads, and both take precedence over a stall.
  // exchange clears the one-shot flag, so only this read ends with ESHUTDOWN.
  if (plugged.pullOnNextBulkRead.exchange(false)) {
    plugged.pulled = true;
    call.error = ESHUTDOWN;  // what a URB in flight gets when its device goes
  } else if (plugged.bulkReadsFail) {
    call.error = EPROTO;  // the host controller's word for a transfer the bus broke off
  } else if (stalled) {
    call.error = EPIPE;
  } else {
    std::vector<std::uint8_t> frame(urb.buffer.size());
    // readPipe blocks for up to frameWaitMs, and transferred is set only on success.
    const auto status = plugged.device->readPipe(endpoint, frame, node_.kernel->frameWaitMs, transferred);
    if (status == plat::UsbReadStatus::Ok) {
      urb.buffer.write(0, frame.data(), transferred);
    } else if (!node_.alive(false)) {
      call.error = ESHUTDOWN;
    } else if (status == plat::UsbReadStatus::Timeout) {
      // A timeout on a live device completes nothing: the URB is parked in waiting_ and logged as
      // bulk-in-waiting until the host discards it.
      answered = false;
    } else {
      call.error = EPROTO;
    }
  }
  // The recorded length becomes the bytes received, 0 on any error, in place of the requested
  // size.
  call.length = transferred;
  node_.kernel->record(answered ? call : KernelCall{node_.devnode, "bulk-in-waiting", endpoint});
  std::lock_guard lock(mutex_);
  if (!answered) {
    waiting_.push_back(std::move(urb));
    return;
  }
  finish(urb, -call.error, transferred);
  done_.push_back(std::move(urb));
}

void UsbfsNode::finish(Urb& urb, int status, std::uint32_t actualLength) {
  const int actual = static_cast<int>(actualLength);
  urb.urb.write(offsetof(usbdevfs_urb, status), &status, sizeof status);
  urb.urb.write(offsetof(usbdevfs_urb, actual_length), &actual, sizeof actual);
}

void UsbfsNode::reap(UMockdevIoctlClient* client) {
  std::unique_lock lock(mutex_);
  if (done_.empty()) {
    lock.unlock();
    // With nothing queued, EAGAIN while the device lives lets the caller poll again; after it
    // goes, ENODEV.
    umockdev_ioctl_client_complete(client, -1, node_.alive(false) ? EAGAIN : ENODEV);
    return;
  }
  Urb urb = std::move(done_.front());
  done_.pop_front();
  lock.unlock();
  ClientMemory slot(umockdev_ioctl_client_get_arg(client), 0, sizeof(void*));
  // The client's own URB address is stored through the caller's pointer, so the caller learns
  // which of its URBs finished.
  umockdev_ioctl_data_set_ptr(slot.get(), 0, urb.urb.get());
  umockdev_ioctl_client_complete(client, 0, 0);
}

void UsbfsNode::discard(UMockdevIoctlClient* client) {
  // The argument is the URB's address itself.
  const auto* arg = umockdev_ioctl_client_get_arg(client);
  const unsigned long address = *reinterpret_cast<const unsigned long*>(arg->data);
  std::unique_lock lock(mutex_);
  const auto it =
      std::ranges::find_if(waiting_, [&](const Urb& urb) { return urb.urb.address() == address; });
  // Only parked bulk reads can be discarded; a completed or unknown URB gives EINVAL.
  if (it == waiting_.end()) {
    lock.unlock();
    umockdev_ioctl_client_complete(client, -1, EINVAL);
    return;
  }
  Urb urb = std::move(*it);
  waiting_.erase(it);
  // The discarded read finishes with -ENOENT and no data, and becomes reapable like any other.
  finish(urb, -ENOENT, 0);
  const std::uint8_t endpoint = reinterpret_cast<const usbdevfs_urb*>(urb.urb.bytes())->endpoint;
  done_.push_back(std::move(urb));
  lock.unlock();
  node_.kernel->record({node_.devnode, "discard", endpoint});
  umockdev_ioctl_client_complete(client, 0, 0);
}

void UsbfsNode::clearHalt(UMockdevIoctlClient* client) {
  ClientMemory number(umockdev_ioctl_client_get_arg(client), 0, sizeof(unsigned int));
  // An unreadable argument falls back to endpoint 0.
  const unsigned endpoint = number ? *reinterpret_cast<unsigned int*>(number.bytes()) : 0u;
  {
    std::lock_guard lock(node_.plugged->faultMutex);
    // Dropping the endpoint from the stall set lets the next bulkIn on it read again instead of
    // failing with EPIPE.
    node_.plugged->stalled.erase(static_cast<std::uint8_t>(endpoint));
  }
  node_.kernel->record({node_.devnode, "clear-halt", endpoint});
  umockdev_ioctl_client_complete(client, 0, 0);
}

}  // namespace usb_kernel
