/*
 * Reads the two programs' command line and builds the text they print about it: the usage, the
 * first window's name and the simulated models it connects. All of it follows the build variant,
 * so help and start-up notes agree with the build.
 */
#include "programs/program_options.h"

#include <string_view>

#include "tools/ccm_view_conn_dlg.h"
#include "variant/build_variant.h"

std::span<const int> ConnectedModels(bool cameraModuleViewer) {
  if (cameraModuleViewer) return CcmViewConnDlg::kModelIds;
  // An empty span stands for every model; ModelListText turns it into "every model 1 to 8".
  return kFirstWindowIsWizard ? kWizardModelList : std::span<const int>();
}

std::string FirstWindowName(bool cameraModuleViewer) {
  if (cameraModuleViewer) return "the camera-module viewer";
  return kFirstWindowIsWizard ? "the tuning wizard" : "the monitor";
}

std::string ModelListText(std::span<const int> models) {
  if (models.empty()) return "every model 1 to 8";
  std::string text = models.size() > 1 ? "models " : "model ";
  // No separator before the first id, " and " before the last, ", " otherwise: {4, 8, 5} gives
  // "models 4, 8 and 5", and {8} gives "model 8" plus " only".
  for (std::size_t k = 0; k < models.size(); ++k)
    text += (k == 0 ? "" : k + 1 == models.size() ? " and " : ", ") + std::to_string(models[k]);
  return models.size() > 1 ? text : text + " only";
}

ProgramOptions ParseProgramOptions(int argc, const char* const* argv) {
  ProgramOptions options;
  // Starts after the program name and stops at a null entry even when argc counts further.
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
  // The SENSOR_SIM paragraph uses the same functions as the start-up note, so both name the same
  // window and models.
  return "Usage: " + programName +
         " [--camera-module-viewer] [--help]\n"
         "\n"
         "  --camera-module-viewer  start with the camera-module viewer's connect window in place of\n"
         "                          the program's first window, for testing camera modules on a\n"
         "                          bench; closing it ends the program\n"
         "  --help, -h              show this text and end\n"
         "\n"
         "SENSOR_SIM=<model id 1 to 8> runs the program on a simulated sensor of that model:\n" +
         FirstWindowName(false) + " connects " + ModelListText(ConnectedModels(false)) +
         ", the camera-module viewer " + ModelListText(ConnectedModels(true)) +
         ";\n"
         "with any other model the window stays disconnected, as the program says when it starts.\n"
         "On the simulated sensor, holding the left mouse button on a window is a finger on the\n"
         "screen there, and SIGUSR1 (kill -USR1 <pid>) unplugs the sensor or plugs it in again.\n"
         "SENSOR_SIM_BENCH=clean|defective|dim chooses the module the camera-module viewer finds on\n"
         "the simulated sensor's bench (clean when unset).\n";
}
