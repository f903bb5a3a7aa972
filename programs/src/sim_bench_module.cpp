#include "programs/sim_bench_module.h"

#include <cstdlib>

namespace {

// The diffuser's light over the dark level at the power-on settings: well lit, and for the dim
// module too little for the defect check's lowest threshold.
constexpr double kLitDiffuser = 100;
constexpr double kDimDiffuser = 12;
// Dark levels in blocks of 40 columns, 8 and 12 in turn: a module's fixed-pattern dark level.
constexpr int kDarkBlock = 40;
constexpr double kDarkLow = 8;
constexpr double kDarkHigh = 12;

}  // namespace

std::optional<BenchModule> ParseBenchModule(std::string_view name) {
  if (name == "clean") return BenchModule::Clean;
  if (name == "defective") return BenchModule::Defective;
  if (name == "dim") return BenchModule::Dim;
  return std::nullopt;
}

BenchModule BenchModuleFromEnvironment(std::string& problem) {
  problem.clear();
  const char* value = std::getenv("SENSOR_SIM_BENCH");
  if (!value || !*value) return BenchModule::Clean;
  if (const std::optional<BenchModule> module = ParseBenchModule(value)) return *module;
  problem = "SENSOR_SIM_BENCH='" + std::string(value).substr(0, 40) +
            "' names no bench module (clean, defective or dim); the module is clean";
  return BenchModule::Clean;
}

void PutOnBench(sim::Sensor& sensor, BenchModule module) {
  const int pixels = sensor.model().pixels;
  for (sim::CameraBench& camera : sensor.bench()) {
    camera.darkLevels.resize(static_cast<std::size_t>(pixels));
    for (int p = 0; p < pixels; ++p)
      camera.darkLevels[static_cast<std::size_t>(p)] = (p / kDarkBlock) % 2 ? kDarkHigh : kDarkLow;
    camera.flatLight = module == BenchModule::Dim ? kDimDiffuser : kLitDiffuser;
    camera.defects.clear();
    // One column a fifth brighter and one a quarter darker, away from the image's edges.
    if (module == BenchModule::Defective) camera.defects = {{pixels / 4, 20}, {pixels * 3 / 4, -25}};
  }
}
