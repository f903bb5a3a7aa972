#pragma once

// What is said of a refused sensor (plat/device_bus_sensors.h) on standard error: which sensor,
// why, and the fix that works where the program runs, with its commands in full. The windows'
// shorter lines are refusalLines.
#include <string>

#include "plat/device_bus_sensors.h"

namespace plat {

// Lines ending in a line break.
std::string refusalAdvice(const RefusedSensor& sensor);

}  // namespace plat
