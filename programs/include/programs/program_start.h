#pragma once

// The road from main to the application object: a program installs its resources and the hub's
// window classes, attaches the simulated sensor that SENSOR_SIM asks for, and runs its
// application object (the one CLumetraApp each program defines).
#include "res/resources.h"

// Puts every window class that exists into the hub's factory table (app/hub_factory.h).
void InstallHubWindows();

// Everything main does; the result is the process exit code.
int RunProgram(res::Program program);
