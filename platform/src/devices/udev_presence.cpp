/*
 * Tells whether udev runs and whether it is busy by looking for files in its run directory. The
 * directory's path is shared state behind a mutex, so tests can point it at their own folder from
 * any thread.
 */
#include "udev_presence.h"

#include <mutex>
#include <string>
#include <system_error>

namespace plat {
namespace {

std::mutex runMutex;
std::filesystem::path runPath = "/run/udev";

}  // namespace

std::filesystem::path udevRunDirectory() {
  std::lock_guard lock(runMutex);
  return runPath;
}

void setUdevRunDirectory(std::filesystem::path path) {
  std::lock_guard lock(runMutex);
  runPath = std::move(path);
}

// An error in either check reads as absent, so a run directory that cannot be read counts as no
// udev.
bool udevRuns(const std::filesystem::path& runDirectory) {
  std::error_code error;
  return std::filesystem::is_socket(runDirectory / "control", error) &&
         std::filesystem::is_directory(runDirectory / "data", error);
}

bool udevIsAtWork(const std::filesystem::path& runDirectory) {
  std::error_code error;
  return udevRuns(runDirectory) && std::filesystem::exists(runDirectory / "queue", error);
}

bool sayWhenUdevIsMissing(const std::filesystem::path& runDirectory, std::ostream& out) {
  if (udevRuns(runDirectory)) return false;
  std::error_code error;
  const std::filesystem::path control = runDirectory / "control";
  // Names the first missing piece: the socket when it is absent or is not a socket, else the data
  // folder.
  const std::string missing = std::filesystem::is_socket(control, error)
                                  ? "no folder " + (runDirectory / "data").string()
                                  : "no socket " + control.string();
  out << "udev is not running (" << missing
      << "): a sensor plugged in or out is not noticed.\n"
         "Plug the sensor in before the program starts, or press the monitor's Connect button.\n";
  return true;
}

}  // namespace plat
