#pragma once

// The hidraw node of a plugged device: its report descriptor and raw info, and feature reports
// carried to and from the device. A report whose id or length the report descriptor does not
// declare is refused the way a device stalls it.
#include "plugged_device.h"
#include "umockdev_api.h"

namespace usb_kernel {

void answerHidraw(const NodeContext& node, UMockdevIoctlClient* client);

}  // namespace usb_kernel
