#include "programs/program_options.h"

#include <string_view>

ProgramOptions ParseProgramOptions(int argc, const char* const* argv) {
  ProgramOptions options;
  for (int k = 1; k < argc && argv[k]; ++k) {
    const std::string_view argument = argv[k];
    if (argument == "--camera-module-viewer") {
      options.cameraModuleViewer = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (options.unknown.empty()) {
      options.unknown = argument;
    }
  }
  return options;
}

std::string ProgramUsage(const std::string& programName) {
  return "Usage: " + programName +
         " [--camera-module-viewer] [--help]\n"
         "\n"
         "  --camera-module-viewer  start with the camera-module viewer's connect window in place of\n"
         "                          the program's first window, for testing camera modules on a\n"
         "                          bench; closing it ends the program\n"
         "  --help, -h              show this text and end\n"
         "\n"
         "SENSOR_SIM=<model id 1 to 8> runs the program on a simulated sensor of that model.\n";
}
