#pragma once

// The four-camera sensor's alignment lights, switched by the light-line pattern of parameter 30
// ('x'). Bit 0 of the pattern turns the normal light lines off. Bits 1 to 3 are three drive lines;
// each alignment light hangs between two of them and is lit while both of its bits are clear:
//   - the edge lights along the two camera edges (bits 2 and 3),
//   - the side lights along the two side edges (bits 1 and 2),
//   - the corner lights in the four corners (bits 1 and 3).
// So pattern 3 shows only the edge lights, 9 only the side lights and 5 only the corner lights.
//
// A camera sees, in lens angles (0 along its side edge, pi/2 along its camera edge): the far
// camera edge from 0 to the far corner's angle atan(W / H), the far side edge from there to pi/2,
// its own side edge just below 0 and its own camera edge just beyond pi/2, and the three other
// corners at 0, atan(W / H) and pi/2. The lights lie on the camera's light line in its image.
#include <cstdint>
#include <utility>
#include <vector>

namespace sim {

struct AlignmentLights {
  bool cameraEdges = false;
  bool sides = false;
  bool corners = false;
};

// True when the pattern turns the normal light lines off (bit 0).
bool lightLinesOff(std::uint8_t pattern);
// The alignment lights the pattern lights; none unless bit 0 is set.
AlignmentLights alignmentLights(std::uint8_t pattern);

// The lens-angle ranges in which a camera sees lit alignment lights, for a sensor whose cameras are
// `width` apart and `height` from the far edge.
std::vector<std::pair<double, double>> alignmentSpans(const AlignmentLights& lights, double width,
                                                      double height);

}  // namespace sim
