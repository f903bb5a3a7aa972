#pragma once

// The camera module on the simulated sensor's bench, for the camera-module viewer: every camera
// of the sensor is a module with its own dark level per column and a diffuser lit evenly by its
// LED (sim/camera_bench.h). SENSOR_SIM_BENCH chooses the module: a clean one (the default), one
// with defective columns, or one too dim for the defect check to judge.
#include <optional>
#include <string>
#include <string_view>

#include "sim/sensor.h"

enum class BenchModule { Clean, Defective, Dim };

// "clean", "defective" or "dim"; nothing for any other text.
std::optional<BenchModule> ParseBenchModule(std::string_view name);
// SENSOR_SIM_BENCH's module: clean when it is not set; for a value that names no module, clean,
// and `problem` says so.
BenchModule BenchModuleFromEnvironment(std::string& problem);
// Puts every camera of the sensor on the bench as that module.
void PutOnBench(sim::Sensor& sensor, BenchModule module);
