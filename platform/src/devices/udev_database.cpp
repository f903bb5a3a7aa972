#include "udev_database.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "udev_presence.h"

namespace plat {

bool udevHasHandled(std::string_view classDevice) {
  const std::filesystem::path run = udevRunDirectory();
  if (!udevRuns(run)) return true;
  std::ifstream file(std::filesystem::path(classDevice) / "dev");
  std::string majorMinor;
  // A node that went meanwhile is not offered either.
  if (!std::getline(file, majorMinor) || majorMinor.empty()) return false;
  std::error_code error;
  return std::filesystem::exists(run / "data" / ("c" + majorMinor), error);
}

}  // namespace plat
