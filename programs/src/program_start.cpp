#include "programs/program_start.h"

#include <iostream>
#include <memory>

#include "app/hub_first_window.h"
#include "app/hub_messages.h"
#include "plat/clock.h"
#include "programs/program_options.h"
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

int RunProgram(res::Program program, int argc, const char* const* argv) {
  const std::string name = program == res::Program::Tovanel ? "Tovanel" : "Halvex";
  const ProgramOptions options = ParseProgramOptions(argc, argv);
  if (!options.unknown.empty()) {
    std::cerr << name << ": unknown option '" << options.unknown << "'\n\n" << ProgramUsage(name);
    return 2;
  }
  if (options.help) {
    std::cout << ProgramUsage(name);
    return 0;
  }
  res::InstallResources(program);
  InstallHubWindows();
  if (options.cameraModuleViewer) SetHubFirstWindowSlot(HUB_SLOT_CCM_VIEWER);
  AttachSimulatedSensor();  // the bus keeps it for the whole run
  return plat::runApplication();
}
