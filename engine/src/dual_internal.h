#pragma once

// What the two-camera tracker and solver share inside the engine: the state set at open.
#include "engine/dual_tracker.h"

namespace dual {

struct Globals {
  DualTrackerState* state = nullptr;
  float cameraDistance = 32767.0f;
  const CalcParams* params = nullptr;
};

Globals& G();

// The solver's case dispatch once both cameras are tracked.
int SolveTrackedCase();

// A new touch or one that continues a previous touch, as the solver writes them.
void WriteTouch(DualTouch& touch, int caseCode, const DualTouchPoint& point, const DualShadow& left,
                const DualShadow& right);
void StartNewTouch(DualTouch& touch);
// extraSteady: the case's own condition for measuring motion from the previous point.
void ContinueTouch(DualTouch& touch, const DualTouch& previous, bool extraSteady);
int PreviousTouchCount();
bool TrackedCountsUnchanged();

}  // namespace dual
