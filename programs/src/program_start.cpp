#include "programs/program_start.h"

#include <memory>

#include "plat/clock.h"
#include "sim/attach.h"
#include "sim/circling_finger.h"
#include "variant/build_variant.h"
#include "win/win_app.h"

namespace {

// The monitor's demonstration on a machine without a sensor: one finger circles slowly in the
// middle of the four-camera model's touch area, so the waveforms and the touch output move. It
// comes down only once the connect (the read-back of every parameter takes some 4 s), the switch
// to streaming (3 s) and the calculation's warm-up are over, so the reference lines are taken
// with nothing on the screen, as an operator would.
constexpr std::uint64_t kDemoFingerDelayUs = plat::millis(12000);

void addDemoFinger(sim::Sensor& sensor) {
  sim::CirclingFinger motion;
  motion.centreX = 0;
  motion.centreY = 9200;
  motion.circleRadius = 5000;
  motion.fingerRadius = 250;
  motion.periodSeconds = 8;
  motion.sidesPerLap = 36;
  motion.laps = 450;  // an hour
  sim::addCirclingFinger(sensor.scene(), motion, plat::clock().now() + kDemoFingerDelayUs);
}

}  // namespace

std::shared_ptr<sim::Sensor> AttachSimulatedSensor() {
  std::shared_ptr<sim::Sensor> sensor = sim::attachSensorFromEnvironment();
  if (sensor && kBuildVariant == BuildVariant::Monitor && sensor->model().id == 8) addDemoFinger(*sensor);
  return sensor;
}

int RunProgram(res::Program program) {
  res::InstallResources(program);
  InstallHubWindows();
  AttachSimulatedSensor();  // the bus keeps it for the whole run
  return plat::runApplication();
}
