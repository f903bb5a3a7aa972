/*
 * Keeps per-segment statistics of captured image rows and builds a light-line model from them. The
 * stats grid has kAdjStatRows slots by kAdjSegments segments, each entry holding the first, last,
 * minimum and average pixel of a segment's share of one captured row. AdjFindLineRows reduces each
 * segment's column of averages to a band pair, and AdjFitLine fits weighted lines through the band
 * centres. AdjFitLineModel turns those fits into per-point shifts and polishes them with the
 * offset search. AdjBuildRowTable expands the shifts into per-segment row offsets, and
 * AdjScorePath and AdjScoreRowTable rate a path by reading the stats along it.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "light_line_internal.h"

namespace adj {

Module& M() {
  static Module module;
  return module;
}

const std::uint8_t* ImageRow(int r) {
  const Module& m = M();
  // Returns null when no image is set or the row lies outside it.
  if (m.image == nullptr || r < 0 || r >= m.rows) return nullptr;
  return m.image + static_cast<std::size_t>(r) * m.pixelsPerLine;
}

int Span::pixelsIn(int segment) const {
  // Clips the segment's pixel range to [first,last]. Example: width 100, first 130 and last 450
  // give 70 pixels in segment 1.
  return std::min(last, segment * width + width - 1) - std::max(first, segment * width) + 1;
}

Span WindowSpan(const SensorSpec& config, const AdjWindow& window) {
  const int width = std::max<int>(1, config.segmentWidth);
  // Width is at least 1 and the segment count stays between 1 and kAdjSegments, so a bad config
  // still yields a usable span.
  const int segments = std::clamp<int>(config.segmentCount, 1, kAdjSegments);
  // A window reaching past the line or past the last segment (1600 on a 1600-pixel line)
  // ends at the last pixel both have.
  int end = segments * width - 1;
  if (M().pixelsPerLine > 0) end = std::min(end, M().pixelsPerLine - 1);
  return {std::max(0, window.first), std::min(window.last, end), width, segments};
}

int PointCount(const SensorSpec& config) {
  return config.lightLinePoints;
}

}  // namespace adj

using adj::M;

void AdjCaptureSegmentStats(const std::uint8_t* row, int slot, int segment, int from, int to, int width) {
  AdjStatEntry& e = M().stats[slot][segment];
  e = {};
  // An empty range leaves an all-zero entry; the average is truncated.
  if (from >= to) return;
  const std::uint8_t* p = row + segment * width;
  int sum = 0;
  e.first = p[from];
  e.minimum = p[from];
  e.last = p[to - 1];
  for (int i = from; i < to; ++i) {
    sum += p[i];
    e.minimum = std::min(e.minimum, p[i]);
  }
  e.average = static_cast<std::uint8_t>(sum / (to - from));
}

void AdjCaptureRow(const SensorSpec& config, const std::uint8_t* row, const AdjWindow& window) {
  adj::Module& m = M();
  const adj::Span w = adj::WindowSpan(config, window);
  // Capture stops once every slot is filled; the first capture of a run records which image row
  // slot 0 holds.
  if (w.empty() || m.stats == nullptr || m.step.count >= kAdjStatRows) return;
  if (m.step.count == 0) m.firstCapturedRow = m.step.row;
  static const std::uint8_t kDark[kAdjSegments * 64] = {};
  const std::uint8_t* pixels = row != nullptr ? row : kDark;
  for (int s = w.firstSegment(); s <= w.lastSegment(); ++s) {
    const int from = s == w.firstSegment() ? w.first % w.width : 0;
    const int to = s == w.lastSegment() ? w.last % w.width + 1 : w.width;
    AdjCaptureSegmentStats(pixels, m.step.count, s, from, to, w.width);
  }
}

// For each segment, finds the peak average and the half-height h = m/2+1, then the first slot from
// the top and the last slot from the bottom that reach h. Example: averages 0,10,40,80,50,10 give
// m=80 and h=41, so lo=3 and hi=4. Segments that stay {0,0} are skipped by AdjFitLine.
void AdjFindLineRows(int firstSegment, int lastSegment, AdjBandPair* pairs) {
  const auto& stats = M().stats;
  for (int s = firstSegment; s <= lastSegment; ++s) {
    pairs[s] = {0, 0};
    int m = 0;
    int jm = 0;
    for (int j = 0; j < kAdjStatRows; ++j) {
      if (stats[j][s].average > m) m = stats[j][s].average, jm = j;
    }
    if (m == 0) continue;
    const int h = m / 2 + 1;
    int lo = jm;
    for (int j = 0; j < jm; ++j) {
      if (stats[j][s].average >= h) {
        lo = j;
        break;
      }
    }
    int hi = jm;
    for (int j = kAdjStatRows - 1; j >= jm; --j) {
      if (stats[j][s].average >= h) {
        hi = j;
        break;
      }
    }
    // A dark row inside the band splits it (a reflection beside the light line): the band
    // starts after it.
    int gap = -1;
    for (int j = lo + 2; j <= hi - 2; ++j) {
      // The gap must lie at least two slots inside the band and dip to half the peak.
      if (stats[j][s].minimum <= (m >> 1) && (gap < 0 || stats[j][s].minimum < stats[gap][s].minimum))
        gap = j;
    }
    bool split = false;
    if (gap >= 0) {
      for (int j = gap + 1; j <= hi; ++j) {
        if (stats[j][s].average > (m >> 1)) {
          lo = j, split = true;
          break;
        }
      }
    }
    int total = 0;
    for (int j = lo; j <= hi; ++j) total += stats[j][s].average;
    // The first slot where the running sum reaches part/4 of the total; on an exact hit the
    // next slot, unless at the band's end.
    auto quantile = [&](int part) {
      int sum = 0;
      for (int j = lo; j <= hi; ++j) {
        sum += stats[j][s].average;
        if (4 * sum >= part * total) return (4 * sum == part * total && j < hi) ? j + 1 : j;
      }
      return hi;
    };
    if (split) {
      pairs[s] = {static_cast<std::int16_t>(lo), static_cast<std::int16_t>(quantile(2))};
    } else {
      // Without a split, the pair is the median slot and the three-quarter slot. Quantile example:
      // averages 80 and 50 in slots 3 and 4 give total 130; the three-quarter point is first
      // reached at slot 4, since 320 < 390 <= 520.
      int sum = 0;
      int r1 = hi;
      for (int j = lo; j <= hi; ++j) {
        sum += stats[j][s].average;
        if (4 * sum >= 2 * total) {
          r1 = j;
          break;
        }
      }
      pairs[s] = {static_cast<std::int16_t>(r1), static_cast<std::int16_t>(quantile(3))};
    }
  }
}

int AdjFitLine(const AdjBandPair* pairs, int from, int to, AdjFit* fit) {
  double sw = 0, sx = 0, sy = 0;
  int used = 0;
  for (int s = from; s <= to; ++s) {
    if (pairs[s].r1 == 0 && pairs[s].r2 == 0) continue;
    // Integer division weights narrow bands more: a band one slot wide weighs 256 and one three
    // slots wide weighs 85.
    const double w = 256 / (pairs[s].r2 - pairs[s].r1 + 1);
    sw += w, sx += w * s, sy += w * ((pairs[s].r1 + pairs[s].r2) >> 1);
    ++used;
  }
  // Needs at least two banded segments; a zero x variance also fails below.
  if (used < 2 || sw <= 0) return 0;
  const double mx = sx / sw;
  const double my = sy / sw;
  double vx = 0, vy = 0, cov = 0;
  for (int s = from; s <= to; ++s) {
    if (pairs[s].r1 == 0 && pairs[s].r2 == 0) continue;
    const double w = 256 / (pairs[s].r2 - pairs[s].r1 + 1);
    const double dx = s - mx;
    const double dy = ((pairs[s].r1 + pairs[s].r2) >> 1) - my;
    vx += w * dx * dx, vy += w * dy * dy, cov += w * dx * dy;
  }
  vx /= sw, vy /= sw, cov /= sw;
  if (vx <= 0) return 0;
  fit->slope = cov / vx;
  fit->intercept = my - fit->slope * mx;
  // residual is the spread of the centres left unexplained by the line, and correlation is
  // Pearson's r.
  fit->residual = std::sqrt(std::max(0.0, vy - cov * cov / vx));
  fit->correlation = vy > 0 ? cov / std::sqrt(vy * vx) : 0.0;
  return 1;
}

int AdjBuildRowTable(const SensorSpec& config, const AdjLineRecord& record, AdjRowTable& table) {
  const int points = adj::PointCount(config);
  // Only 3- or 4-point models are supported; otherwise it returns 1 with the table untouched.
  if (points != 3 && points != 4) return 1;
  const int segments = std::clamp<int>(config.segmentCount, 1, kAdjSegments);
  int lowest = 0;
  for (int k = 0; k < points; ++k) lowest = std::min<int>(lowest, record.shift[k]);
  // lift raises the lowest negative shift to 0, so all offsets fit an unsigned byte above base =
  // vpos - lift.
  table.lift = static_cast<std::int16_t>(-lowest);
  table.base = static_cast<std::uint16_t>(record.vpos - table.lift);
  // Points sit at segment 0, peakseg, peakseg2 if present, and the last segment, clamped so they
  // never go backwards.
  int at[4] = {0, record.peakseg, points == 4 ? record.peakseg2 : segments - 1, segments - 1};
  for (int k = 1; k < points; ++k) at[k] = std::clamp(at[k], at[k - 1], segments - 1);
  std::memset(table.offset, 0, sizeof(table.offset));
  for (int k = 0; k + 1 < points; ++k) {
    const int d = at[k];
    const int e = at[k + 1];
    const int p = record.shift[k] + table.lift;
    const int q = record.shift[k + 1] + table.lift;
    const int sign = q >= p ? 1 : -1;
    table.offset[d] = static_cast<std::uint8_t>(p);
    for (int i = d + 1; i < e; ++i)
      table.offset[i] = static_cast<std::uint8_t>(p + ((2 * (i - d) * (q - p) / (e - d) + sign) >> 1));
    table.offset[e] = static_cast<std::uint8_t>(q);
  }
  return 0;
}

int AdjScorePath(const SensorSpec& config, const int* slots, const AdjWindow& window) {
  const adj::Span w = adj::WindowSpan(config, window);
  const auto& stats = M().stats;
  // Returns 0 when the window has at most one pixel or no stats buffer is set.
  if (w.first >= w.last || stats == nullptr) return 0;
  auto entry = [&](int s) {
    const int slot = slots[s];
    return slot >= 0 && slot < kAdjStatRows ? stats[slot][s] : AdjStatEntry{};
  };
  double weighted = 0;
  int minimum = 255;
  int stepSum = 0;
  int stepMax = 0;
  int stepCount = 0;
  for (int s = w.firstSegment(); s <= w.lastSegment(); ++s) {
    const AdjStatEntry e = entry(s);
    weighted += static_cast<double>(e.average) * w.pixelsIn(s);
    minimum = std::min<int>(minimum, e.minimum);
    if (s > w.firstSegment()) {
      const int step = std::abs(e.first - entry(s - 1).last);
      stepSum += step, stepMax = std::max(stepMax, step), ++stepCount;
    }
  }
  const double mean = weighted / (w.last - w.first + 1);
  const int meanStep = stepCount > 0 ? stepSum / stepCount : 0;
  // Rewards a bright, unbroken path: the pixel-weighted mean average plus 4 times the lowest
  // minimum, minus twice the mean and twice the largest jump between one segment's last pixel and
  // the next one's first.
  return static_cast<int>(mean * 1 + minimum * 4 - 2 * meanStep - 2 * stepMax);
}

int AdjScoreRowTable(const SensorSpec& config, const AdjRowTable& table, bool absolute,
                     const AdjWindow& window) {
  int slots[kAdjSegments];
  for (int s = 0; s < kAdjSegments; ++s) {
    // Without absolute, the image row base+offset becomes a slot by subtracting the first captured
    // row; for example, row 105 with row 100 first gives slot 5.
    slots[s] = absolute ? table.offset[s] : table.base + table.offset[s] - M().firstCapturedRow;
  }
  return AdjScorePath(config, slots, window);
}

namespace {

// Mode 1 scores a trial by rows relative to the starting path: slot 2 is the path itself.
int ScoreAgainstStart(const SensorSpec& config, const AdjRowTable& trial, const AdjRowTable& start,
                      const AdjWindow& window) {
  int slots[kAdjSegments];
  for (int s = 0; s < kAdjSegments; ++s) {
    // A trial row one below the start path in a segment reads slot 3.
    slots[s] = (trial.base + trial.offset[s]) - (start.base + start.offset[s]) + 2;
  }
  return AdjScorePath(config, slots, window);
}

// order: the shift indexes from the outermost loop to the innermost.
AdjSearchResult SearchOffsets(const SensorSpec& config, AdjLineRecord& record, const AdjWindow& window,
                              AdjRowTable& table, int mode, int step, const int* order, int points) {
  // Tries 3^points combinations, each shift moving by 0, -step or +step, which is 81 for four
  // points. order's last index changes fastest. Combination 0 is the start itself, and only a
  // strictly higher score replaces the best, so ties keep the earlier one. record and table change
  // only when the search improves on the start.
  const AdjLineRecord start = record;
  AdjRowTable startTable{};
  AdjBuildRowTable(config, start, startTable);
  int startScore = 0;
  if (mode == 1) {
    int slots[kAdjSegments];
    // In mode 1 the start path is slot 2 in every segment.
    std::fill(slots, slots + kAdjSegments, 2);
    startScore = AdjScorePath(config, slots, window);
  } else {
    startScore = AdjScoreRowTable(config, startTable, false, window);
  }
  const int deltas[3] = {0, -step, step};
  int best = startScore;
  AdjLineRecord bestRecord = start;
  int total = 1;
  for (int k = 0; k < points; ++k) total *= 3;
  for (int combo = 0; combo < total; ++combo) {
    AdjLineRecord trial = start;
    int rest = combo;
    for (int k = points - 1; k >= 0; --k) {
      trial.shift[order[k]] = static_cast<std::int8_t>(start.shift[order[k]] + deltas[rest % 3]);
      rest /= 3;
    }
    AdjRowTable trialTable{};
    AdjBuildRowTable(config, trial, trialTable);
    const int score = mode == 1 ? ScoreAgainstStart(config, trialTable, startTable, window)
                                : AdjScoreRowTable(config, trialTable, false, window);
    if (score > best) best = score, bestRecord = trial;
  }
  const bool improved = best > startScore;
  record = improved ? bestRecord : start;
  if (improved) {
    AdjBuildRowTable(config, record, table);
  } else {
    table = startTable;
  }
  return {improved ? 1 : 0, startScore, best};
}

}  // namespace

AdjSearchResult AdjSearchOffsets3(const SensorSpec& config, AdjLineRecord& record, const AdjWindow& window,
                                  AdjRowTable& table, int mode, int step) {
  static constexpr int kOrder[3] = {1, 0, 2};
  return SearchOffsets(config, record, window, table, mode, step, kOrder, 3);
}

AdjSearchResult AdjSearchOffsets4(const SensorSpec& config, AdjLineRecord& record, const AdjWindow& window,
                                  AdjRowTable& table, int mode, int step) {
  static constexpr int kOrder[4] = {1, 2, 0, 3};
  return SearchOffsets(config, record, window, table, mode, step, kOrder, 4);
}

int AdjFitLineModel(const SensorSpec& config, AdjLineRecord& record, const AdjWindow& window,
                    AdjBandPair* band) {
  // Returns 0 for an empty window, an unsupported point count or a failed fit. band, if given,
  // receives every segment's pair.
  const adj::Span w = adj::WindowSpan(config, window);
  const int points = adj::PointCount(config);
  if (w.empty() || (points != 3 && points != 4)) return 0;
  AdjBandPair pairs[kAdjSegments] = {};
  AdjFindLineRows(w.firstSegment(), w.lastSegment(), pairs);
  if (band != nullptr) std::copy(pairs, pairs + kAdjSegments, band);
  // Subtracting the brightest row's slot makes the shifts relative to that row, which the coarse
  // phase has just made vpos.
  const double c = M().brightRow - M().firstCapturedRow;
  const int ps = record.peakseg;
  const int ps2 = record.peakseg2;
  const int lastSeg = w.segments - 1;
  AdjFit f[3]{};
  int fitted[4] = {};
  if (points == 3) {
    if (AdjFitLine(pairs, w.firstSegment(), ps, &f[0]) == 0 ||
        AdjFitLine(pairs, ps, w.lastSegment(), &f[1]) == 0) {
      return 0;
    }
    fitted[0] = static_cast<int>(std::floor(f[0].intercept + 0.5) - c);
    fitted[1] = static_cast<int>(
        std::floor((ps * f[0].slope + f[0].intercept + ps * f[1].slope + f[1].intercept) / 2 + 0.5) - c);
    fitted[2] = static_cast<int>(std::floor(lastSeg * f[1].slope + f[1].intercept + 0.5) - c);
  } else {
    if (AdjFitLine(pairs, w.firstSegment(), ps, &f[0]) == 0 || AdjFitLine(pairs, ps, ps2, &f[1]) == 0 ||
        AdjFitLine(pairs, ps2, w.lastSegment(), &f[2]) == 0) {
      return 0;
    }
    fitted[0] = static_cast<int>(std::floor(f[0].intercept + 0.5) - c);
    fitted[1] = static_cast<int>(
        std::floor((ps * f[0].slope + f[0].intercept + ps * f[1].slope + f[1].intercept) / 2 + 0.5) - c);
    fitted[2] = static_cast<int>(
        std::floor((ps2 * f[1].slope + f[1].intercept + ps2 * f[2].slope + f[2].intercept) / 2 + 0.5) - c);
    fitted[3] = static_cast<int>(std::floor(lastSeg * f[2].slope + f[2].intercept + 0.5) - c);
  }
  bool differs = false;
  for (int k = 0; k < points; ++k) {
    // Shifts are clamped to ±kAdjOffsetLimit before they are stored.
    fitted[k] = std::clamp(fitted[k], -kAdjOffsetLimit, kAdjOffsetLimit);
    differs = differs || fitted[k] != record.shift[k];
  }
  if (differs) {
    for (int k = 0; k < points; ++k) record.shift[k] = static_cast<std::int8_t>(fitted[k]);
  }
  AdjRowTable table{};
  // Step-1 offset searches repeat, up to ten passes, until one no longer improves the score.
  for (int pass = 0; pass < 10; ++pass) {
    const AdjSearchResult r = points == 3 ? AdjSearchOffsets3(config, record, window, table, 0, 1)
                                          : AdjSearchOffsets4(config, record, window, table, 0, 1);
    if (r.improved == 0) break;
  }
  return 1;
}
