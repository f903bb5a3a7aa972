#pragma once

// The command line both programs understand. Without options a program opens its own first
// window (the tuning wizard or the monitor window).
#include <span>
#include <string>

struct ProgramOptions {
  // Start with the camera-module viewer's connect window in place of the first window.
  bool cameraModuleViewer = false;
  bool help = false;
  // The first argument that is no option of the programs; empty when there is none.
  std::string unknown;
};

ProgramOptions ParseProgramOptions(int argc, const char* const* argv);
// The --help text of the named program.
std::string ProgramUsage(const std::string& programName);

// The simulated models the program's first window (or the camera-module viewer) connects; empty
// when it connects every model.
std::span<const int> ConnectedModels(bool cameraModuleViewer);
// "the tuning wizard", "the monitor" or "the camera-module viewer".
std::string FirstWindowName(bool cameraModuleViewer);
// "model 8 only", "models 4, 8 and 5", or "every model 1 to 8" for none.
std::string ModelListText(std::span<const int> models);
