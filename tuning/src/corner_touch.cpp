#include "tuning/corner_touch.h"

#include <algorithm>

namespace {

constexpr int kMinDarkLevel = 100;
constexpr int kRaisedDarkLevel = 300;
constexpr int kEdgeInset = 2;
constexpr int kNotFitting = 5;
// How far inside the scope end the corner's shadow may lie, and how far apart two shadows may be
// to count as one finger, in percent of W.
constexpr int kEndReachPercent = 15;
constexpr int kSplitPercent = 4;

bool InWindow(const ShadowRecord& shadow, const CornerTouchLimits& limits, int camera) {
  const int low = limits.pixels * limits.windowLow[camera] / 100;
  const int high = limits.pixels * limits.windowHigh[camera] / 100;
  return shadow.pp >= low && shadow.pp <= high;
}

}  // namespace

int FirstLastDarkLevel(int mlvl) {
  int level = std::max(kMinDarkLevel, mlvl);
  if (level < kRaisedDarkLevel)
    level = static_cast<int>(level * (1.0 + (kRaisedDarkLevel - level) * 0.5 / kRaisedDarkLevel));
  return level;
}

int FindLitEnd(const BYTE* line, int start, int stop, int step, int darkLevel, int none, int& end) {
  for (int x = start; step > 0 ? x <= stop : x >= stop; x += step) {
    if (line[x] * 4 >= darkLevel) continue;
    if (x == start) return 0;
    const int distance = (x - start) * step;
    end = distance > kEdgeInset ? x - step * kEdgeInset : x;
    return 1;
  }
  end = none;
  return 1;
}

int EvaluateCornerShadows(int side, const ShadowSnapshot& record, const CornerTouchLimits& limits,
                          int& position, int& segment) {
  const int reach = limits.pixels * kEndReachPercent / 100;
  const int split = limits.pixels * kSplitPercent / 100;
  // The camera that sees the corner across the screen, and the one that sees it at its scope end.
  if (side != kCornerLeft && side != kCornerRight) return kNotFitting;
  const int across = side == kCornerLeft ? 0 : 1;
  const int along = side == kCornerLeft ? 1 : 0;
  if (record.count[across] != 1 || !InWindow(record.shadows[across][0], limits, across)) return kNotFitting;
  const int count = record.count[along];
  // Camera R takes the right corner only with at most as many shadows as a record holds.
  if (count < 1 || (side == kCornerRight && count > kShadowSlots)) return kNotFitting;

  const ShadowRecord* shadows = record.shadows[along];
  int end;
  if (side == kCornerLeft) {
    const int last = limits.lastOfL;
    const ShadowRecord& s0 = shadows[0];
    if (s0.pp < last - reach || s0.pp > last) return kNotFitting;
    if (count == 1 || shadows[1].pp - s0.pp > split)
      end = s0.en2 + s0.wd;
    else
      end = (s0.pp + shadows[1].pp) / 2;
    end = std::min(end, last);
  } else {
    const int first = limits.firstOfR;
    const ShadowRecord& sl = shadows[count - 1];
    if (sl.pp < first || sl.pp > first + reach) return kNotFitting;
    if (count == 1 || sl.pp - shadows[count - 2].pp > split)
      end = sl.en1 - sl.wd;
    else
      end = (sl.pp + shadows[count - 2].pp) / 2;
    end = std::max(end, first);
  }
  segment = record.shadows[across][0].pp / std::max(limits.segmentWidth, 1);
  position = end;
  return 0;
}
