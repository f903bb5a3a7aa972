#pragma once

// Where the sensors' udev rule is for the user to copy it (plat/device_bus_sensors.h): a command
// that names it must name a file that is there wherever the user types it, so by its absolute path.
#include <filesystem>
#include <optional>

namespace plat {

// The rule installed beside the program, or else the one of the source tree the program was built
// in (the first folder from the program's own up that holds the tree's path of it). None when
// neither is there.
std::optional<std::filesystem::path> findSensorUdevRule(const std::filesystem::path& programFolder);

}  // namespace plat
