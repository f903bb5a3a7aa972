/*
 * Decides when the stored reference lines should drift toward the live camera lines, and applies
 * that drift. UpdateReferenceLines acts only when calc_option bit 0 and track_interval are both
 * set. It asks ReferenceUpdateDue for the step sizes, and that function picks the interval and
 * shifts from the parameters and from whether two cameras currently detect a shadow. One stopwatch
 * paces all updates, so the interval counts from the last update that went through.
 * CopyLinesToReference replaces the references outright, and CheckDarkRatio tests the share of
 * dark pixels in a span.
 */
#include <algorithm>
#include <cstring>

#include "engine/calc_main.h"
#include "engine/calc_support.h"
#include "win/time.h"

namespace {

// The one process-wide stopwatch that paces reference tracking, started when the program loads.
class TrackingStopwatch {
 public:
  TrackingStopwatch() : start_(timeGetTime()) {}
  // 1 and a restart once `ms` have passed since the last restart.
  bool HasElapsed(std::uint32_t ms) {
    const std::uint32_t now = timeGetTime();
    if (now - start_ < ms) return false;
    start_ = now;
    return true;
  }

 private:
  std::uint32_t start_;
};

TrackingStopwatch& Stopwatch() {
  static TrackingStopwatch stopwatch;
  return stopwatch;
}

// Touching the stopwatch while statics are initialised starts its clock when the program loads
// rather than on the first update check.
const bool kStartedAtLoad = (Stopwatch(), true);

}  // namespace

int ReferenceUpdateDue(const CalcResult& result, const CalcParams& params, const CalcWork&, int* riseShift,
                       int* fallShift, int cameraCount) {
  (void)kStartedAtLoad;
  std::uint32_t interval = 10;
  // Example: track_shift 6 gives rise = 5 - 2 = 3 and riseCut = 1 + 2 = 3. In fast mode rise then
  // drops to max(0, 0) = 0, so upward moves happen in a single step.
  int rise = 5 - (params.track_shift & 3);
  int fall = rise;
  const int riseCut = ((params.track_shift >> 2) & 3) + 2;
  const bool fast = (params.calc_option & 4) != 0;
  const bool fallExtra = (params.calc_option & 8) != 0;
  if (!TwoCamerasDetect(result.csts, cameraCount)) {
    if (!fast) {
      interval = params.track_interval * 10u;
      if (fallExtra) rise = std::max(0, rise - riseCut);
    } else {
      interval = params.track_interval;
      rise = std::max(0, rise - riseCut);
      if (fallExtra) fall += 3;
    }
  } else {
    // Under a touch the references move only when asked to, and slowly.
    if ((params.calc_option & 2) == 0) return 0;
    interval = params.track_interval * 10u;
  }
  // The stopwatch restarts only when it reports elapsed, so a call that returns 0 earlier does not
  // delay the next update.
  if (!Stopwatch().HasElapsed(interval * 1000u)) return 0;
  *riseShift = rise;
  *fallShift = fall;
  return 1;
}

void TrackReference(std::uint8_t* reference, const std::uint8_t* line, int riseShift, int fallShift,
                    int length) {
  for (int i = 0; i < length; ++i) {
    const int d = line[i] - reference[i];
    // Rises move at least 1 toward live. Arithmetic shifts round falls down, so a fall always
    // moves at least 1 as well. Example with both shifts 3: d = 20 gives 2, d = 3 gives 1, d = -20
    // gives -3, d = -1 gives -1.
    const int step = d > 0 ? std::max(1, d >> riseShift) : d >> fallShift;
    reference[i] = static_cast<std::uint8_t>(reference[i] + step);
  }
}

int UpdateReferenceLines(const SensorSpec& spec, const CalcResult& result, LineSet live,
                         const CalcParams& params, const CalcWork& work, MutableLineSet reference) {
  if ((params.calc_option & 1) == 0 || params.track_interval == 0) return 0;
  const int cameras = std::min<int>(spec.cameraCount, kCameraSlots);
  int rise = 0;
  int fall = 0;
  if (ReferenceUpdateDue(result, params, work, &rise, &fall, cameras) == 0) return 0;
  for (int c = 0; c < cameras; ++c) TrackReference(reference[c], live[c], rise, fall, spec.pixelsPerLine);
  return 1;
}

int CheckDarkRatio(const std::uint8_t* line, int start, int end, int floor, int percent) {
  int dark = 0;
  // A pixel counts as dark when four times its value is below floor, which matches the
  // quarter-scale mlvl floors used elsewhere.
  for (int i = start; i <= end; ++i) dark += 4 * line[i] < floor ? 1 : 0;
  // Returns 1 while the dark share is at most percent. Example: 100 pixels, percent 10 and 10 dark
  // gives 1000 >= 1000, so 1; with 11 dark it gives 0.
  return (end - start + 1) * percent >= dark * 100 ? 1 : 0;
}

int CopyLinesToReference(LineSet live, MutableLineSet reference, const SensorSpec& spec) {
  const int cameras = std::min<int>(spec.cameraCount, kCameraSlots);
  for (int c = 0; c < cameras; ++c) std::memcpy(reference[c], live[c], spec.pixelsPerLine);
  return 1;
}
