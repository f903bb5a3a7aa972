#pragma once

// Statistics of one camera line that the signal-level adjusters judge. Samples are 8-bit; the
// window statistics compare them on the 10-bit scale of the detection levels (sample x 4).
#include "win/types.h"

// The mean rounded half up, (count / 2 + sum) / count in integers; 0 for an empty line. The
// minimum (starting at 10000) and the maximum (starting at 0) go where the pointers are not null.
int LineMeanMinMax(const BYTE* samples, int count, int* min, int* max);

// Over pixels x0 to x1 inclusive, with v = sample x 4: below counts v < low and above v > high;
// min (starting at 1024) and max (starting at 0) with the first pixel holding each.
void WindowStats(const BYTE* samples, int x0, int x1, int low, int high, int& below, int& above, int& min,
                 int& minAt, int& max, int& maxAt);
