#pragma once

// A display under the sensor: which sensor point lies under each screen pixel, so that a test or
// a demonstration can touch the screen where it shows something (a calibration mark) and the
// finger casts the shadows a finger at that place casts. The screen may lie sheared or shifted
// against the sensor's touch area, as a badly mounted sensor does; the screen calibration is
// what corrects that.
#include <cstdint>
#include <limits>

#include "sim/scene.h"

namespace sim {

struct SensorPoint {
  double x = 0;  // raw sensor units, as Finger
  double y = 0;
};

struct ScreenPoint {
  double x = 0;  // pixels from the screen's top-left corner
  double y = 0;
};

struct ScreenMapping {
  int widthPx = 1920;
  int heightPx = 1080;
  // The sensor points under the screen's top-left corner (pixel 0, 0) and under its bottom-right
  // corner (pixel widthPx, heightPx) while the screen lies square under the sensor. The default
  // fits a 16:9 screen into a two-camera sensor's area in front of the camera edge.
  SensorPoint topLeft{-14000, 3000};
  SensorPoint bottomRight{14000, 18750};
  // Shear: sensor x moves by skewX units for each screen row down, sensor y by skewY units for
  // each screen column to the right.
  double skewX = 0;
  double skewY = 0;
  // Shift of the whole screen, sensor units.
  SensorPoint offset{};

  SensorPoint toSensor(ScreenPoint p) const;
};

// A finger on the screen at the pixel, touching from sinceUs (platform clock) until untilUs;
// returns its scene id.
int touchScreen(Scene& scene, const ScreenMapping& mapping, ScreenPoint at, std::uint64_t sinceUs,
                std::uint64_t untilUs = std::numeric_limits<std::uint64_t>::max(), double radius = 150);

}  // namespace sim
