#pragma once

// The fingers in front of the sensor. Positions are in the sensor's raw units: x across the
// camera edge (0 midway between cameras R and L), y away from it.
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace sim {

struct Finger {
  double x = 0;
  double y = 0;
  double radius = 150;
  double vx = 0;  // units per second, from sinceUs on
  double vy = 0;
  std::uint64_t sinceUs = 0;  // on the platform clock: the finger touches from here
  std::uint64_t untilUs = std::numeric_limits<std::uint64_t>::max();  // and lifts here
  // A finger that comes back: when repeatUs is not 0, its touch from sinceUs to untilUs, moving
  // from where it started, comes again every repeatUs, until endUs.
  std::uint64_t repeatUs = 0;
  std::uint64_t endUs = std::numeric_limits<std::uint64_t>::max();
};

struct FingerAt {
  double x = 0;
  double y = 0;
  double radius = 0;
};

class Scene {
 public:
  int add(const Finger& finger);
  bool remove(int id);
  void clear();
  // Null when the id is unknown; the finger may be changed in place.
  Finger* find(int id);
  // The fingers that touch at the given time, where they are then.
  std::vector<FingerAt> at(std::uint64_t timeUs) const;

 private:
  std::map<int, Finger> fingers_;
  int nextId_ = 1;
};

}  // namespace sim
