#include "udev_database.h"

#include <filesystem>
#include <fstream>
#include <mutex>

namespace plat {
namespace {

std::mutex runMutex;
std::string runDirectory = "/run/udev";

std::filesystem::path udevRunDirectory() {
  std::lock_guard lock(runMutex);
  return runDirectory;
}

}  // namespace

void setUdevRunDirectory(std::string path) {
  std::lock_guard lock(runMutex);
  runDirectory = std::move(path);
}

bool udevHasHandled(std::string_view classDevice) {
  const std::filesystem::path run = udevRunDirectory();
  std::error_code error;
  if (!std::filesystem::exists(run / "control", error)) return true;
  std::ifstream file(std::filesystem::path(classDevice) / "dev");
  std::string majorMinor;
  // A node that went meanwhile is not offered either.
  if (!std::getline(file, majorMinor) || majorMinor.empty()) return false;
  return std::filesystem::exists(run / "data" / ("c" + majorMinor), error);
}

}  // namespace plat
