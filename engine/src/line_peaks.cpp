/*
 * Locates, inside a window of one image line, either the lowest point (a valley) or the sub-pixel
 * spot where brightness crosses a level on a rising or falling edge, and reports it in sixteenths
 * of a pixel. FindPeakOrEdge scans the window for its first minimum and maximum, checks the
 * contrast between them, then refines the position by interpolation. FindLinePeakEdges runs one
 * edge search and one valley search around two caller positions and packs their success into a
 * two-bit result.
 */
#include <algorithm>
#include <cmath>

#include "engine/calc_main.h"

namespace {

bool FindValley(const std::uint8_t* line, int lo, int hi, int minPos, int minValue, double* position) {
  // A valley at either window end lacks a neighbour on one side, so it is rejected.
  if (!(lo < minPos && minPos < hi)) return false;
  // A flat bottom is placed at the middle of its run of equal minima: minima at 40..43 give 41.
  if (line[minPos + 1] == minValue) {
    int lastEqual = minPos;
    while (lastEqual + 1 <= hi && line[lastEqual + 1] == minValue) ++lastEqual;
    // An integer half, rounded toward zero like every half in the engine.
    *position = (minPos + lastEqual) / 2;
    return true;
  }
  const int left = line[minPos - 1];
  const int right = line[minPos + 1];
  if (left <= minValue || right <= minValue) return false;
  *position = minPos - static_cast<double>(right - left) / (left + right - 2 * minValue);
  return true;
}

int CrossingLevel(int maxValue, int level, int levelKind) {
  // Kind 1 is a fraction of the peak in 1/1024ths. Kind 2 is an absolute level scaled the same
  // way, so 200 gives 50. Any other kind gives half the peak.
  if (levelKind == 1) return maxValue * level / 1024;
  if (levelKind == 2) return level * 256 / 1024;
  return maxValue / 2;
}

}  // namespace

int FindPeakOrEdge(const std::uint8_t* line, const SensorSpec& spec, int type, int pos, int range,
                   int minContrast, int level, int levelKind, int* out) {
  const int lastPixel = static_cast<int>(spec.pixelsPerLine) - 1;
  const int lo = std::max(0, pos - range);
  const int hi = std::min(pos + range, lastPixel);
  // A position so far off the line that the clamped window is empty yields 0 and no result.
  if (lo > hi) {
    *out = 0;
    return 0;
  }
  int minPos = lo;
  int maxPos = lo;
  for (int p = lo; p <= hi; ++p) {
    if (line[p] < line[minPos]) minPos = p;
    if (line[p] > line[maxPos]) maxPos = p;
  }
  const int minValue = line[minPos];
  double position = 0;
  bool found = false;
  const int start = std::clamp(pos, lo, hi);
  if (type == 0) {
    found = line[maxPos] - minValue >= minContrast && FindValley(line, lo, hi, minPos, minValue, &position);
  } else if (type == 1) {
    // When the window cuts off the top of a rising edge, the search follows the rise past hi, so
    // contrast is measured against the true peak.
    if (maxPos == hi) {
      while (maxPos + 1 <= lastPixel && line[maxPos + 1] > line[maxPos]) ++maxPos;
    }
    if (line[maxPos] - minValue >= minContrast) {
      const int l = CrossingLevel(line[maxPos], level, levelKind);
      int p = start;
      // Walk from the start toward the dark side until p is the last pixel at or below the level
      // before the crossing.
      if (line[p] > l) {
        while (p > lo && line[p] > l) --p;
      } else {
        while (p + 1 <= hi && line[p + 1] <= l) ++p;
      }
      if (lo <= p && p + 1 <= hi && line[p] <= l && l < line[p + 1]) {
        // Linear interpolation between p and p+1: values 40 and 60 with level 50 give p + 0.5.
        position = p + static_cast<double>(l - line[p]) / (line[p + 1] - line[p]);
        found = true;
      }
    }
  } else if (type == 2) {
    // The falling edge mirrors the rising one: it is bright on the left, so its peak may be
    // followed leftward beyond lo.
    if (maxPos == lo) {
      while (maxPos - 1 >= 0 && line[maxPos - 1] > line[maxPos]) --maxPos;
    }
    if (line[maxPos] - minValue >= minContrast) {
      const int l = CrossingLevel(line[maxPos], level, levelKind);
      int p = start;
      if (line[p] > l) {
        while (p < hi && line[p] > l) ++p;
      } else {
        while (p - 1 >= lo && line[p - 1] <= l) --p;
      }
      if (p <= hi && p - 1 >= lo && line[p] <= l && l < line[p - 1]) {
        position = p - static_cast<double>(l - line[p]) / (line[p - 1] - line[p]);
        found = true;
      }
    }
  }
  *out = static_cast<int>(std::floor(position * 16 + 0.5));
  return found ? 1 : 0;
}

int FindLinePeakEdges(int mode, int side, const std::uint8_t* line, const SensorSpec& spec,
                      const int* positions, int* out) {
  // Any mode other than 1 leaves out untouched.
  if (mode != 1) return 0;
  // Only the caller's two outputs are ours to clear.
  out[0] = 0;
  out[1] = 0;
  if (side != 0 && side != 1) return 0;
  // Side 0 seeks a falling edge near positions[1] and a valley near positions[0]. Side 1 seeks a
  // rising edge near positions[0] and a valley near positions[1].
  const int edgeType = side == 0 ? 2 : 1;
  const int edgeNear = side == 0 ? positions[1] : positions[0];
  const int valleyNear = side == 0 ? positions[0] : positions[1];
  const int edge = FindPeakOrEdge(line, spec, edgeType, edgeNear, 32, 25, 200, 2, &out[0]);
  const int valley = FindPeakOrEdge(line, spec, 0, valleyNear, 16, 10, 0, 0, &out[1]);
  // Bit 1 reports the edge in out[0] and bit 2 the valley in out[1].
  return (valley != 0 ? 2 : 0) + (edge != 0 ? 1 : 0);
}
