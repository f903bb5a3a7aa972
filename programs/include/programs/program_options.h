#pragma once

// The command line both programs understand. Without options a program opens its own first
// window (the tuning wizard or the monitor window).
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
