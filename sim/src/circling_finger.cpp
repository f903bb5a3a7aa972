#include "sim/circling_finger.h"

#include <cmath>
#include <numbers>

namespace sim {

std::vector<int> addCirclingFinger(Scene& scene, const CirclingFinger& motion, std::uint64_t startUs) {
  std::vector<int> ids;
  if (motion.sidesPerLap < 3 || motion.laps < 1 || motion.periodSeconds <= 0) return ids;
  const double periodUs = motion.periodSeconds * 1e6;
  const auto corner = [&](long long k) {
    const double angle =
        2 * std::numbers::pi * static_cast<double>(k % motion.sidesPerLap) / motion.sidesPerLap;
    return std::pair{motion.centreX + motion.circleRadius * std::cos(angle),
                     motion.centreY + motion.circleRadius * std::sin(angle)};
  };
  // Corner times are rounded to whole microseconds once, so that each side ends exactly where
  // the next begins.
  const auto cornerTime = [&](long long k) {
    return startUs +
           static_cast<std::uint64_t>(std::llround(periodUs * static_cast<double>(k) / motion.sidesPerLap));
  };
  const long long sides = static_cast<long long>(motion.sidesPerLap) * motion.laps;
  ids.reserve(static_cast<std::size_t>(sides));
  for (long long k = 0; k < sides; ++k) {
    const auto [x0, y0] = corner(k);
    const auto [x1, y1] = corner(k + 1);
    Finger side;
    side.x = x0;
    side.y = y0;
    side.radius = motion.fingerRadius;
    side.sinceUs = cornerTime(k);
    side.untilUs = cornerTime(k + 1);
    const double seconds = static_cast<double>(side.untilUs - side.sinceUs) / 1e6;
    side.vx = (x1 - x0) / seconds;
    side.vy = (y1 - y0) / seconds;
    ids.push_back(scene.add(side));
  }
  return ids;
}

}  // namespace sim
