/*
 * Turns a screen pixel position into sensor-plane coordinates and places a still finger there in a
 * Scene.
 */
#include "sim/screen_mapping.h"

namespace sim {

SensorPoint ScreenMapping::toSensor(ScreenPoint p) const {
  // Units per pixel come from the corner span, e.g. topLeft.x 0, bottomRight.x 1000 and widthPx
  // 500 give 2 units per column; skew mixes in the other axis and offset shifts the result.
  const double unitsPerColumn = (bottomRight.x - topLeft.x) / widthPx;
  const double unitsPerRow = (bottomRight.y - topLeft.y) / heightPx;
  return {topLeft.x + p.x * unitsPerColumn + p.y * skewX + offset.x,
          topLeft.y + p.y * unitsPerRow + p.x * skewY + offset.y};
}

int touchScreen(Scene& scene, const ScreenMapping& mapping, ScreenPoint at, std::uint64_t sinceUs,
                std::uint64_t untilUs, double radius) {
  const SensorPoint place = mapping.toSensor(at);
  Finger finger;
  finger.x = place.x;
  finger.y = place.y;
  finger.radius = radius;
  finger.sinceUs = sinceUs;
  finger.untilUs = untilUs;
  // Fields not set here keep the values Finger is built with.
  return scene.add(finger);
}

}  // namespace sim
