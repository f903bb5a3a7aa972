/*
 * Finds the sensors' udev rule as an absolute, normalised path: first beside the program, then by
 * walking up from the program's folder to find the rule's path within the tree.
 */
#include "sensor_udev_rule.h"

#include <system_error>

#include "plat/device_bus_sensors.h"

namespace plat {

std::optional<std::filesystem::path> findSensorUdevRule(const std::filesystem::path& programFolder) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::absolute(programFolder, error).lexically_normal();
  if (error) return std::nullopt;
  const std::filesystem::path inTree(kSensorUdevRuleFile);
  const std::filesystem::path beside = folder / inTree.filename();
  if (std::filesystem::is_regular_file(beside, error)) return beside;
  // The walk ends at the root, whose parent_path is itself: from /a/bin it tries /a/bin, /a and /
  // in turn.
  for (std::filesystem::path up = folder;; up = up.parent_path()) {
    if (std::filesystem::is_regular_file(up / inTree, error)) return up / inTree;
    if (up == up.parent_path()) return std::nullopt;
  }
}

}  // namespace plat
