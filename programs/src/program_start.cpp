#include "programs/program_start.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <span>
#include <string>

#include "app/hub_first_window.h"
#include "app/hub_messages.h"
#include "plat/clock.h"
#include "programs/program_options.h"
#include "programs/sim_bench_module.h"
#include "programs/sim_operator.h"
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

// The monitor build's model 8 has the circling finger, except on the camera-module bench.
void addDemoFingerWhereWanted(sim::Sensor& sensor, bool cameraModuleViewer) {
  if (!cameraModuleViewer && kBuildVariant == BuildVariant::Monitor && sensor.model().id == 8)
    addDemoFinger(sensor);
}

bool listed(std::span<const int> models, int model) {
  return std::find(models.begin(), models.end(), model) != models.end();
}

}  // namespace

std::shared_ptr<sim::Sensor> AttachSimulatedSensor(bool cameraModuleViewer) {
  std::shared_ptr<sim::Sensor> sensor = sim::attachSensorFromEnvironment();
  if (!sensor) return nullptr;
  addDemoFingerWhereWanted(*sensor, cameraModuleViewer);
  if (cameraModuleViewer) {
    std::string problem;
    PutOnBench(*sensor, BenchModuleFromEnvironment(problem));
    if (!problem.empty()) std::cerr << problem << ".\n";
  }
  return sensor;
}

std::string UnconnectedModelNote(const std::string& programName, bool cameraModuleViewer, int model) {
  const std::span<const int> models = ConnectedModels(cameraModuleViewer);
  if (models.empty() || listed(models, model)) return {};
  return programName + ": " + FirstWindowName(cameraModuleViewer) + " connects " + ModelListText(models) +
         "; it will not find the simulated model " + std::to_string(model) + ".";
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
  const std::shared_ptr<sim::Sensor> sensor = AttachSimulatedSensor(options.cameraModuleViewer);
  std::unique_ptr<SimulatedOperator> person;
  if (sensor) {
    const std::string note = UnconnectedModelNote(name, options.cameraModuleViewer, sensor->model().id);
    if (!note.empty()) std::cerr << note << "\n";
    person = std::make_unique<SimulatedOperator>(sensor,
                                                 [viewer = options.cameraModuleViewer](sim::Sensor& again) {
                                                   addDemoFingerWhereWanted(again, viewer);
                                                 });
  }
  return plat::runApplication();
}
