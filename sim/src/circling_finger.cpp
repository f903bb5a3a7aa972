#include "sim/circling_finger.h"

#include <cmath>
#include <numbers>

namespace sim {

std::vector<int> addCirclingFinger(Scene& scene, const CirclingFinger& motion, std::uint64_t startUs) {
  std::vector<int> ids;
  if (motion.sidesPerLap < 3 || motion.laps < 1 || motion.periodSeconds <= 0) return ids;
  const auto lapUs = static_cast<std::uint64_t>(std::llround(motion.periodSeconds * 1e6));
  const auto corner = [&](int k) {
    const double angle =
        2 * std::numbers::pi * static_cast<double>(k % motion.sidesPerLap) / motion.sidesPerLap;
    return std::pair{motion.centreX + motion.circleRadius * std::cos(angle),
                     motion.centreY + motion.circleRadius * std::sin(angle)};
  };
  // Corner times are rounded to whole microseconds once, so that each side ends exactly where
  // the next begins, and the last side of a lap where the next lap begins.
  const auto cornerTime = [&](int k) {
    return startUs + static_cast<std::uint64_t>(std::llround(static_cast<double>(lapUs) *
                                                             static_cast<double>(k) / motion.sidesPerLap));
  };
  ids.reserve(static_cast<std::size_t>(motion.sidesPerLap));
  for (int k = 0; k < motion.sidesPerLap; ++k) {
    const auto [x0, y0] = corner(k);
    const auto [x1, y1] = corner(k + 1);
    Finger side;
    side.x = x0;
    side.y = y0;
    side.radius = motion.fingerRadius;
    side.sinceUs = cornerTime(k);
    side.untilUs = cornerTime(k + 1);
    side.repeatUs = lapUs;
    side.endUs = startUs + lapUs * static_cast<std::uint64_t>(motion.laps);
    const double seconds = static_cast<double>(side.untilUs - side.sinceUs) / 1e6;
    side.vx = (x1 - x0) / seconds;
    side.vy = (y1 - y0) / seconds;
    ids.push_back(scene.add(side));
  }
  return ids;
}

}  // namespace sim
