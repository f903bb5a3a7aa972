/*
 * Answers the hidraw ioctls of a plugged device's node. answerHidraw checks the ioctl type and
 * that the node is alive, then returns the report descriptor's size, the descriptor or the raw
 * info, or passes a feature request to featureReport. featureReport refuses report ids and lengths
 * the device does not declare, hands the others to the device's setFeature or getFeature, records
 * the call on the kernel and completes the client with the report length or an errno.
 */
#include "hidraw_node.h"

#include <linux/hidraw.h>
#include <linux/input.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <span>

#include "ioctl_node.h"
#include "mocked_kernel.h"

namespace usb_kernel {
namespace {

// Requests are matched by number only; the feature requests carry their length in the size field,
// so building them with length 0 still gives the right number.
constexpr unsigned kGetDescriptorSize = _IOC_NR(HIDIOCGRDESCSIZE);
constexpr unsigned kGetDescriptor = _IOC_NR(HIDIOCGRDESC);
constexpr unsigned kGetRawInfo = _IOC_NR(HIDIOCGRAWINFO);
constexpr unsigned kSetFeature = _IOC_NR(HIDIOCSFEATURE(0));
constexpr unsigned kGetFeature = _IOC_NR(HIDIOCGFEATURE(0));

void featureReport(const NodeContext& node, UMockdevIoctlClient* client, bool set, std::size_t length) {
  KernelCall call{node.devnode, set ? "set-feature" : "get-feature", 0, static_cast<std::uint32_t>(length)};
  ClientMemory report(umockdev_ioctl_client_get_arg(client), 0, length);
  // Unreadable client memory or an empty report fails with EFAULT before the device is touched.
  if (!report || length == 0) {
    call.error = EFAULT;
  } else {
    call.value = report.bytes()[0];
    auto& device = *node.plugged->device;
    // The report descriptor declares one feature report without an id: anything else never
    // reaches the device's firmware as a report it knows.
    if (call.value != 0 || length != device.hidFeatureReportLength()) {
      // For example a report with id 2, or a 10-byte report when the device declares 9, ends here
      // as a stall.
      call.error = EPIPE;
    } else {
      std::vector<std::uint8_t> bytes(report.bytes(), report.bytes() + length);
      // A transfer the device took counts even when the device leaves right after it (the
      // streaming switch); one it did not take fails as a stall, or as a gone device.
      if (set ? device.setFeature(bytes) : device.getFeature(bytes)) {
        // Only a get writes back, copying the bytes the device filled in place.
        if (!set) report.write(0, bytes.data(), bytes.size());
      } else {
        // Whether the node is still alive decides between a stall (EPIPE) and a gone device
        // (ENODEV).
        call.error = node.alive(true) ? EPIPE : ENODEV;
      }
    }
  }
  node.kernel->record(call);
  // Success returns the report length, as the hidraw feature ioctls do.
  umockdev_ioctl_client_complete(client, call.error ? -1 : static_cast<glong>(length), call.error);
}

}  // namespace

void answerHidraw(const NodeContext& node, UMockdevIoctlClient* client) {
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  // A request whose type is not 'H' is not a hidraw request and gets ENOTTY.
  if (_IOC_TYPE(request) != 'H') {
    umockdev_ioctl_client_complete(client, -1, ENOTTY);
    return;
  }
  if (!node.alive(true)) {
    umockdev_ioctl_client_complete(client, -1, ENODEV);
    return;
  }
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  switch (_IOC_NR(request)) {
    case kGetDescriptorSize: {
      ClientMemory size(arg, 0, sizeof(int));
      const int value = static_cast<int>(node.reportDescriptor.size());
      if (size) size.write(0, &value, sizeof value);
      umockdev_ioctl_client_complete(client, size ? 0 : -1, size ? 0 : EFAULT);
      return;
    }
    case kGetDescriptor: {
      ClientMemory out(arg, 0, sizeof(hidraw_report_descriptor));
      if (!out) {
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return;
      }
      const auto* asked = reinterpret_cast<const hidraw_report_descriptor*>(out.bytes());
      // Copies no more than the caller's size field asks for and no more than the descriptor
      // holds, into the value field after it.
      const std::size_t length = std::min<std::size_t>(asked->size, node.reportDescriptor.size());
      out.write(offsetof(hidraw_report_descriptor, value), node.reportDescriptor.data(), length);
      umockdev_ioctl_client_complete(client, 0, 0);
      return;
    }
    case kGetRawInfo: {
      ClientMemory out(arg, 0, sizeof(hidraw_devinfo));
      const auto identity = node.plugged->device->identity();
      // The vendor and product ids are cast because hidraw_devinfo stores them as signed 16-bit
      // fields.
      const hidraw_devinfo info{BUS_USB, static_cast<__s16>(identity.vendorId),
                                static_cast<__s16>(identity.productId)};
      if (out) out.write(0, &info, sizeof info);
      umockdev_ioctl_client_complete(client, out ? 0 : -1, out ? 0 : EFAULT);
      return;
    }
    case kSetFeature:
    case kGetFeature:
      featureReport(node, client, _IOC_NR(request) == kSetFeature, _IOC_SIZE(request));
      return;
    default:
      umockdev_ioctl_client_complete(client, -1, ENOTTY);
  }
}

}  // namespace usb_kernel
