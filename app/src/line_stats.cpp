/*
 * Summarises a line of byte samples: its rounded mean with minimum and maximum, and for a window,
 * extremes on a four-times scale with counts outside a band.
 */
#include "app/line_stats.h"

int LineMeanMinMax(const BYTE* samples, int count, int* min, int* max) {
  int low = 10000, high = 0;
  unsigned sum = 0;
  for (int i = 0; i < count; ++i) {
    const int v = samples[i];
    sum += static_cast<unsigned>(v);
    if (v < low) low = v;
    if (v > high) high = v;
  }
  if (min) *min = low;
  if (max) *max = high;
  // With no samples min is 10000, max 0 and the mean 0.
  if (count <= 0) return 0;
  const auto n = static_cast<unsigned>(count);
  // Rounds halves up: samples 1 and 2 give (1 + 3) / 2 = 2.
  return static_cast<int>((n / 2 + sum) / n);
}

void WindowStats(const BYTE* samples, int x0, int x1, int low, int high, int& below, int& above, int& min,
                 int& minAt, int& max, int& maxAt) {
  below = above = 0;
  min = 1024;
  max = 0;
  // A window of zeros holds its maximum first at x0.
  minAt = maxAt = x0;
  for (int x = x0; x <= x1; ++x) {
    const int v = samples[x] * 4;
    if (v < min) {
      min = v;
      minAt = x;
    }
    if (v > max) {
      max = v;
      maxAt = x;
    }
    if (v < low) ++below;
    if (v > high) ++above;
  }
}
