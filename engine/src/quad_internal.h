#pragma once

// What the four-camera tracker and solver share inside the engine.
#include "engine/quad_candidates.h"
#include "engine/quad_tracker.h"

namespace quad {

struct Globals {
  QuadTrackerState* state = nullptr;
  float cameraDistance = 32767.0f;
  const CalcParams* params = nullptr;
};

Globals& G();

// A candidate chosen for a touch: its index in the candidate table.
struct Chosen {
  int count = 0;
  int index[kTouchSlots] = {};
};

// Steps 5 to 12 of a frame: picks the touches among the candidates of the selected shadows
// and writes them into the slots (previous touches in the previous snapshot).
void ChooseAndWriteTouches(const CameraGeom* cameras);

// The combination search: combinations (in lexicographic order of rest-list positions) of
// `size` rest candidates that together use every uncovered shadow. covers[i] is rest
// candidate i's shadow mask (4 bits per camera). Returns how many were found (at most
// `capacity`); each fills `size` positions of out.
int FindCoveringCombinations(const std::uint16_t* covers, int restCount, int size, std::uint16_t uncovered,
                             std::uint8_t (*out)[kTouchSlots], int capacity);

}  // namespace quad
