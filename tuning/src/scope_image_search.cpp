/*
 * Finds the row of a captured sensor image band to work on, and the edges of the bright run along
 * one row. FindOptimumLine sums each row's pixels that reach a quarter of `level`. It rejects a
 * lit band that is too thin or too tall for `imageRows`, then takes the brightest row or a
 * nearly-as-bright peak further down. FindBrightRunEdge applies the same quarter-level threshold
 * to one row and maps the edge it finds into full-line columns through the camera's column offset.
 * The last two helpers convert between float and Q16 or Q22 fixed point.
 */
#include "tuning/scope_image_search.h"

#include <algorithm>
#include <vector>

namespace {

// A row counts as lit once the sum of its above-threshold pixels reaches this; with no lit row the
// level is reported too low.
constexpr int kLitLineSum = 1275;
// The band limits are shares of imageRows: with 480 rows the band needs at least int(19.2) = 19
// rows and at most 240.
constexpr double kMinBandShare = 0.04;
constexpr double kMaxBandShare = 0.5;
// A second peak is looked for from 5 rows below the brightest row. It must reach 96 % of the
// brightest sum and keep clear of the band's bottom by max(3, 15 % of the band).
constexpr int kSecondPeakGap = 5;
constexpr double kSecondPeakShare = 0.96;
constexpr double kSecondPeakMarginShare = 0.15;
constexpr int kMinSecondPeakMargin = 3;
constexpr int kRunLength = 3;

// Rows are stored back to back, each record.width bytes; the product is formed in size_t so it
// cannot overflow int.
const BYTE* ImageLine(const BYTE* image, const ScopeCaptureRecord& record, int index) {
  return image + static_cast<std::size_t>(index) * static_cast<std::size_t>(record.width);
}

// The first pixel of the first run of kRunLength samples at or above the threshold, walking from
// `from` in steps of `step`; -1 when there is none.
int FirstRun(const BYTE* line, int width, int from, int step, int threshold) {
  // Any sample below the threshold resets the run, so only 3 consecutive bright samples count.
  int run = 0;
  for (int x = from; x >= 0 && x < width; x += step) {
    run = line[x] >= threshold ? run + 1 : 0;
    // Steps back to the run's first sample in walking order. Bright at 4,5,6 with step 1 gives 4;
    // bright at 9,8,7 with step -1 gives 7 + 2 = 9.
    if (run == kRunLength) return x - step * (kRunLength - 1);
  }
  return -1;
}

}  // namespace

int FindOptimumLine(int /*camera*/, const BYTE* image, const ScopeCaptureRecord& record, int level,
                    int imageRows, int& row) {
  // The threshold is a quarter of level, so level 200 gives 50.
  const int threshold = level >> 2;
  // A negative rowCount gives an empty vector; the loops then do nothing and lit stays 0, which
  // reports the level as too low.
  std::vector<int> sums(static_cast<std::size_t>(std::max(record.rowCount, 0)), 0);
  for (int i = 0; i < record.rowCount; ++i) {
    const BYTE* line = ImageLine(image, record, i);
    for (int x = 0; x < record.width; ++x)
      if (line[x] >= threshold) sums[static_cast<std::size_t>(i)] += line[x];
  }
  int brightest = -1, lit = 0, first = -1, last = -1;
  // Walking from the bottom row up, `first` ends at the topmost non-empty row and `last` at the
  // bottommost. On equal sums, strict > keeps the lower row as brightest.
  for (int i = record.rowCount - 1; i >= 0; --i) {
    const int sum = sums[static_cast<std::size_t>(i)];
    if (brightest < 0 || sum > sums[static_cast<std::size_t>(brightest)]) brightest = i;
    if (sum >= kLitLineSum) ++lit;
    if (sum > 0) {
      if (last < 0) last = i;
      first = i;
    }
  }
  if (lit == 0) return kScopeLevelTooLow;
  // The band runs from the first to the last non-empty row, counting any dark rows between them.
  const int band = last - first + 1;
  if (band < static_cast<int>(kMinBandShare * imageRows)) return kScopeLevelTooLow;
  if (band > static_cast<int>(kMaxBandShare * imageRows)) return kScopeTooBright;

  // A second band below the brightest line, nearly as bright, is the one to take.
  const int margin = std::max(kMinSecondPeakMargin, static_cast<int>(kSecondPeakMarginShare * band));
  int chosen = brightest;
  // Example: brightest 10, last 40, band 31 gives margin max(3, 4) = 4, so rows 15 to 36 are
  // searched.
  const int from = brightest + kSecondPeakGap, to = last - margin;
  // This needs at least two candidate rows. It also makes second at least brightest + 5, so
  // second-1 and second-2 stay inside sums.
  if (from < to) {
    int second = from;
    // Strict > keeps the upper row on equal sums.
    for (int i = from + 1; i <= to; ++i)
      if (sums[static_cast<std::size_t>(i)] > sums[static_cast<std::size_t>(second)]) second = i;
    const int sum = sums[static_cast<std::size_t>(second)];
    // The 96 % share is truncated: a brightest sum of 10000 needs 9600.
    const bool nearlyAsBright =
        sum >= static_cast<int>(kSecondPeakShare * sums[static_cast<std::size_t>(brightest)]);
    // Neither of the two rows above may be brighter. This rejects a candidate that is only the
    // falling tail of the brightest row's band.
    const bool topOfItsBand = sums[static_cast<std::size_t>(second - 1)] <= sum &&
                              sums[static_cast<std::size_t>(second - 2)] <= sum;
    if (nearlyAsBright && topOfItsBand) chosen = second;
  }
  // The chosen row is returned in full-image rows, not capture rows.
  row = record.firstRow + chosen;
  return kScopeFound;
}

int FindBrightRunEdge(int camera, int row, int side, const BYTE* image, const ScopeCaptureRecord& record,
                      int level, int& position) {
  // The row is made relative to the capture. An out-of-range row, a camera outside 0..3 or an
  // unknown side all report no corner.
  const int index = row - record.firstRow;
  if (index < 0 || index >= record.rowCount || camera < 0 || camera > 3) return kScopeNoCorner;
  if (side != kScopeSideBoth && side != kScopeSideFromRight && side != kScopeSideFromLeft)
    return kScopeNoCorner;
  const int threshold = level >> 2;
  const BYTE* line = ImageLine(image, record, index);
  int e = 0, f = 0;
  if (side == kScopeSideBoth || side == kScopeSideFromLeft) {
    e = FirstRun(line, record.width, 0, 1, threshold);
    if (e < 0) return kScopeNoCorner;
  }
  if (side == kScopeSideBoth || side == kScopeSideFromRight) {
    f = FirstRun(line, record.width, record.width - 1, -1, threshold);
    if (f < 0) return kScopeNoCorner;
  }
  // For both sides the midpoint is taken: e = 100, f = 300 gives 200. For one side, that side's
  // edge is used.
  const int within = side == kScopeSideBoth ? (e + f) / 2 : side == kScopeSideFromRight ? f : e;
  // The per-camera column offset turns the capture column into a full-line position.
  position = record.columnOffset[camera] + within;
  return kScopeFound;
}

// Truncates toward zero: 1.5 becomes 98304.
std::int32_t FloatToQ16(float value) {
  return static_cast<std::int32_t>(value * 65536.0f);
}

// Divides by 2^22: 4194304 becomes 1.0.
float Q22ToFloat(std::int32_t value) {
  return static_cast<float>(value) * (1.0f / 4194304.0f);
}
