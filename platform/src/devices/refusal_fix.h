#pragma once

// Which fix lets the user open a sensor's node that was refused, where the program runs
// (plat/device_bus_sensors.h): the sensors' group for a user away from the seat, whom the rule's
// "uaccess" tag does not reach; where no udev runs, access given where the sensor is attached;
// else the udev rule.
#include <filesystem>

#include "plat/device_bus_sensors.h"

namespace plat {

RefusalFix refusalFixFor(const std::filesystem::path& nodeFile);

}  // namespace plat
