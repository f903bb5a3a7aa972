#pragma once

// A finger in a reflector corner of a two-camera sensor, as the scope step asks the operator for:
// just inside the left or the right side edge, some way out from the camera edge. One camera sees
// it at the end of its scope (looking along that side edge), the other across the screen.
#include <cstdint>
#include <limits>

#include "sim/model_table.h"
#include "sim/scene.h"

namespace sim {

struct CornerTouch {
  bool left = true;
  double inset = 400;       // the finger's centre from the side edge
  double distance = 18000;  // and from the camera edge
  double radius = 250;
};

Finger cornerFinger(const ModelInfo& model, const CornerTouch& touch, std::uint64_t sinceUs = 0,
                    std::uint64_t untilUs = std::numeric_limits<std::uint64_t>::max());

}  // namespace sim
