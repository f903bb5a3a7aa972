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

// The touches of a frame, once every camera's shadows are selected: builds the candidate
// crossings of the selected shadows with their centres and sizes; takes as sure the candidates
// that alone use some shadow (those using most such shadows first, at most four); when the sure
// ones are fewer than the busiest camera's shadows or than the previous frame's touches, adds the
// largest number of other candidates, up to that count, whose sets cover every shadow the sure
// ones leave (the first 200 such sets). With touches in the previous snapshot, the set and the
// pairing whose members lie nearest, in total, to where those touches move next (their place plus
// their last step) win: a paired member takes its touch's slot and id with its new step, the
// other members take free slots and new ids, and touches left without a member end. Without
// previous touches, the sure candidates and the first set become new touches from slot 0.
void ChooseAndWriteTouches(const CameraGeom* cameras);

// The combination search: combinations (in lexicographic order of rest-list positions) of
// `size` rest candidates that together use every uncovered shadow. covers[i] is rest
// candidate i's shadow mask (4 bits per camera). Returns how many were found (at most
// `capacity`); each fills `size` positions of out.
int FindCoveringCombinations(const std::uint16_t* covers, int restCount, int size, std::uint16_t uncovered,
                             std::uint8_t (*out)[kTouchSlots], int capacity);

}  // namespace quad
