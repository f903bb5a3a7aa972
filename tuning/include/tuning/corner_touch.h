#pragma once

// The two-camera scope step's arithmetic: the dark ends of the lit line around its centre, and
// what a steady touch in a reflector corner tells about the other camera's scope end and peak
// segment. Pure functions over one camera line or one touch-shadow record.
#include "engine/calc_control.h"
#include "win/types.h"

enum CornerSide : int { kCornerLeft = 0, kCornerRight = 1 };

// The level below which a sample (x 4) counts as dark: at least 100, raised towards 300 when the
// detection level mlvl is low.
int FirstLastDarkLevel(int mlvl);

// Walks the line from `start` in steps of `step` (-1 or +1) up to `stop` (inclusive) to the first
// dark sample. 0 when the sample at start is dark already; else 1 and the end of the lit part:
// two pixels inside the dark sample unless it lies within two pixels of the start, or `none` when
// no sample is dark.
int FindLitEnd(const BYTE* line, int start, int stop, int step, int darkLevel, int none, int& end);

struct CornerTouchLimits {
  int pixels = 0;               // W
  int segmentWidth = 1;         // pixels per segment
  int windowLow[2] = {25, 25};  // percent of W, cameras R and L: where the corner's shadow may lie
  int windowHigh[2] = {75, 75};
  int firstOfR = 0;  // camera 0's current first (parameter 18)
  int lastOfL = 0;   // camera 1's current last (parameter 19)
};

// Left corner (side 0): camera R sees it near its middle (its peak segment) and camera L at the
// end of its scope (its new last). Right corner (side 1): the same with the cameras swapped (L's
// peak segment, R's new first). 0 with position and segment, or 5 when the shadows do not fit.
int EvaluateCornerShadows(int side, const ShadowSnapshot& record, const CornerTouchLimits& limits,
                          int& position, int& segment);
