/*
 * Builds a still finger near one end of the span from -cameraDistance/2 to +cameraDistance/2.
 */
#include "sim/corner_touch.h"

namespace sim {

Finger cornerFinger(const ModelInfo& model, const CornerTouch& touch, std::uint64_t sinceUs,
                    std::uint64_t untilUs) {
  const double side = model.cameraDistance / 2.0;
  Finger finger;
  // inset moves the finger from that end toward x = 0.
  finger.x = touch.left ? -side + touch.inset : side - touch.inset;
  finger.y = touch.distance;
  finger.radius = touch.radius;
  finger.sinceUs = sinceUs;
  finger.untilUs = untilUs;
  return finger;
}

}  // namespace sim
