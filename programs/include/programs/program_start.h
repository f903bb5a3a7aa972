#pragma once

// The road from main to the application object: a program reads its command line, installs its
// resources and the hub's window classes, chooses its first window, attaches the simulated sensor
// that SENSOR_SIM asks for, and runs its application object (the one CLumetraApp each program
// defines).
#include <memory>
#include <string>

#include "res/resources.h"
#include "sim/sensor.h"

// Puts every window class that exists into the hub's factory table (app/hub_factory.h).
void InstallHubWindows();

// The simulated sensor SENSOR_SIM names, attached to the device bus, or null (the real bus). The
// monitor build's model-8 sensor has a finger circling slowly in its touch area; for the
// camera-module viewer each of its cameras is the module SENSOR_SIM_BENCH chooses, on the bench.
std::shared_ptr<sim::Sensor> AttachSimulatedSensor(bool cameraModuleViewer = false);

// What the program tells a user whose simulated model its first window never connects: empty
// when it connects the model.
std::string UnconnectedModelNote(const std::string& programName, bool cameraModuleViewer, int model);

// Everything main does with the program's command line (programs/program_options.h); the
// result is the process exit code: 0 after --help, 2 for an argument that is no option.
int RunProgram(res::Program program, int argc, const char* const* argv);
