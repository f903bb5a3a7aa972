#pragma once

// Hosting a simulated sensor on the platform's virtual device bus: the bus lists its interfaces,
// and every re-enumeration of the sensor reaches the bus (and from there the windows).
#include <memory>

#include "sim/sensor.h"

namespace sim {

// Makes a sensor of the configuration and attaches it to the virtual bus.
std::shared_ptr<Sensor> attachSensor(SensorConfig config);
// Takes the sensor off the bus (an unplug the host sees as the device gone).
void detachSensor(Sensor& sensor);

}  // namespace sim
