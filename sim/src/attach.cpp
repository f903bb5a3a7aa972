#include "sim/attach.h"

#include "plat/device_bus.h"

namespace sim {

std::shared_ptr<Sensor> attachSensor(SensorConfig config) {
  auto sensor = std::make_shared<Sensor>(std::move(config));
  sensor->setPresenceListener([raw = sensor.get()] { plat::deviceBus().reenumerated(*raw); });
  plat::deviceBus().attach(sensor);
  return sensor;
}

std::shared_ptr<Sensor> attachSensorFromEnvironment() {
  const auto model = plat::useSimulatedDevicesFromEnvironment();
  if (!model) return nullptr;
  SensorConfig config;
  config.model = *model;
  return attachSensor(config);
}

void detachSensor(Sensor& sensor) {
  sensor.setPresenceListener({});
  plat::deviceBus().detach(sensor);
}

}  // namespace sim
