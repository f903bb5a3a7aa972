#pragma once

// A finger that goes round a circle, for demonstrations and tests that want motion in every
// direction. The scene moves fingers only in straight lines, so the circle is a closed polygon:
// one scene finger per side, each touching only during its own part of the lap and coming back
// every lap, so that a run of many laps costs each frame no more than one lap does.
#include <cstdint>
#include <vector>

#include "sim/scene.h"

namespace sim {

struct CirclingFinger {
  double centreX = 0;  // raw sensor units, as Finger
  double centreY = 0;
  double circleRadius = 4000;
  double fingerRadius = 250;
  double periodSeconds = 8;  // one lap
  int sidesPerLap = 48;      // the polygon's corners lie on the circle
  int laps = 1;
};

// Adds the finger's sides to the scene, the first starting at startUs at the circle's point of
// angle 0 (largest x) and going round counter-clockwise (x towards y); a lap takes the period in
// whole microseconds. Returns the sides' scene ids.
std::vector<int> addCirclingFinger(Scene& scene, const CirclingFinger& motion, std::uint64_t startUs);

}  // namespace sim
