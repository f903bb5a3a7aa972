/*
 * Connects simulated sensors to the platform device bus and removes them again. Each attach path
 * ends in attach(), which first sets the presence listener to report re-enumeration to the bus and
 * then attaches the sensor; detachSensor clears the listener before detaching.
 */
#include "sim/attach.h"

#include "plat/device_bus.h"

namespace sim {

namespace {

std::shared_ptr<Sensor> attach(std::shared_ptr<Sensor> sensor) {
  // The listener keeps a raw pointer, so it holds no share in the sensor it reports.
  sensor->setPresenceListener([raw = sensor.get()] { plat::deviceBus().reenumerated(*raw); });
  plat::deviceBus().attach(sensor);
  return sensor;
}

}  // namespace

std::shared_ptr<Sensor> attachSensor(SensorConfig config) {
  return attach(std::make_shared<Sensor>(std::move(config)));
}

std::shared_ptr<Sensor> plugInAgain(const Sensor& unplugged,
                                    const std::function<void(const std::shared_ptr<Sensor>&)>& beforeAttach) {
  auto sensor = std::make_shared<Sensor>(unplugged.config(), unplugged.flashPages());
  sensor->bench() = unplugged.bench();
  if (beforeAttach) beforeAttach(sensor);
  return attach(std::move(sensor));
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
