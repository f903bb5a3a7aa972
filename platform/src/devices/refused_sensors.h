#pragma once

// The real backend's record of the sensors it may not open (plat/device_bus_sensors.h): each is
// said on standard error once for each time it is plugged in, and kept for the windows while that
// plug stays in. A refusal found while udev is at work is neither said nor kept: udev may be about
// to give the node its access, and the refusal is looked at again once it settled
// (udev_settle_look.h).
#include <functional>
#include <string_view>

#include "plat/device_bus_sensors.h"

namespace plat {

// An open of the sensor's node was refused. stillPlugged tells later whether the same plug of it is
// still in (a node name comes back with the next plug). The node's file decides the fix said with
// it (refusal_fix.h).
void reportUnopenableSensor(RefusedSensor sensor, std::function<bool()> stillPlugged);
// The node opened: whatever was refused of it holds no longer.
void forgetRefusal(std::string_view node);

}  // namespace plat
