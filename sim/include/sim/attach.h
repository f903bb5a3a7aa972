#pragma once

// Hosting a simulated sensor on the platform's virtual device bus: the bus lists its interfaces,
// and every re-enumeration of the sensor reaches the bus (and from there the windows).
#include <functional>
#include <memory>

#include "sim/sensor.h"

namespace sim {

// Makes a sensor of the configuration and attaches it to the virtual bus.
std::shared_ptr<Sensor> attachSensor(SensorConfig config);
// Program start-up: when SENSOR_SIM names a model id (1 to 8), switches the bus to its virtual
// backend and attaches one sensor of that model; otherwise the real bus and nothing.
std::shared_ptr<Sensor> attachSensorFromEnvironment();
// Takes the sensor off the bus (an unplug the host sees as the device gone).
void detachSensor(Sensor& sensor);
// The unplugged sensor plugged in again: it powers on anew (the power-on values and what its
// flash pages keep), with its configuration, flash pages and camera-module bench, and no finger
// on it. The new sensor is attached to the virtual bus. The windows hear of it at once and may
// connect it inside the attach, in a loop of their own: what must be true of it by then (who holds
// it, what lies on its bench) is done in beforeAttach.
std::shared_ptr<Sensor> plugInAgain(
    const Sensor& unplugged, const std::function<void(const std::shared_ptr<Sensor>&)>& beforeAttach = {});

}  // namespace sim
