/*
 * Runs one two-camera frame: detect shadows, turn peaks into angles, hand each camera's shadow
 * list to the dual solver, read back up to two touches and smooth each one in its own slot of
 * work.filter. A detection failure clears the tracker and both filters and returns the detection
 * code. A frame that solves no touch returns 1 with both filters invalidated.
 */
#include <cstring>

#include "engine/dual_tracker.h"
#include "engine/pipelines.h"
#include "engine/smoothing.h"
#include "engine/touch_geometry.h"

int CalcDualTouches(CalcResult& result, const SensorSpec& spec, LineSet live, LineSet reference,
                    const CalcParams& params, CalcWork& work) {
  // Outside a transition wait, the hold count and t_flg start each frame at zero.
  if (work.transition_wait == 0) {
    work.scnt_hold = 0;
    work.t_flg = 0;
  }
  const int detected = DetectShadows(spec, live, reference, params, work, result);
  if (detected != 0) {
    DualTrackerClear();
    SmoothInvalidate(work.filter[0]);
    SmoothInvalidate(work.filter[1]);
    return detected;
  }
  ConvertDualAngles(params, spec, work, result);

  // Only the first scntCam entries of each camera, up to kShadowSlots, are copied; the rest stay
  // zeroed.
  DualShadow lists[2][kShadowSlots] = {};
  for (int c = 0; c < 2; ++c) {
    for (int j = 0; j < result.scntCam[c] && j < kShadowSlots; ++j) {
      const PeakAngle& a = result.peak[c][j];
      lists[c][j] = {a.angin, a.angout, a.partial_flg, a.peak};
    }
  }
  // The solver takes camera 1's count and list before camera 0's.
  DualSolveTouches(result.scntCam[1], result.scntCam[0], lists[1], lists[0]);

  const int n = DualGetTouchCount();
  TouchCoord touches[2] = {};
  std::uint8_t ids[2] = {};
  // Only the touch and its id are read back; the two null outputs are not requested.
  if (n >= 1) DualGetTouch(0, 0, &touches[0], &ids[0], nullptr, nullptr);
  if (n >= 2) DualGetTouch(1, 0, &touches[1], &ids[1], nullptr, nullptr);
  if (n == 0) {
    result.scnt = 0;
    SmoothInvalidate(work.filter[0]);
    SmoothInvalidate(work.filter[1]);
    return 1;
  }
  result.rawcoord[0] = touches[0];
  result.touch_id[0] = ids[0];
  if (n == 1) {
    result.scnt = 1;
  } else {
    // Three entries when a camera sees more shadows than there are touches (the documented
    // count that readers rely on).
    result.scnt = (result.scntCam[0] > 2 || result.scntCam[1] > 2) ? 3 : 2;
    result.rawcoord[1] = touches[1];
    result.touch_id[1] = ids[1];
  }
  result.csts |= kCstsTouchValid;

  // The touch that stays after a lift keeps its own smoothing history.
  if (work.filter[0].j_scnt >= 2 && result.scnt == 1 && work.filter[1].j_id == result.touch_id[0]) {
    work.filter[0] = work.filter[1];
    SmoothInvalidate(work.filter[1]);
  }
  SmoothPosition(result.rawcoord[0], result.csts, result.scnt, result.touch_id[0], params, work.filter[0],
                 result.coord[0]);
  // With one touch the second filter is invalidated, so a later second touch starts with fresh
  // history.
  if (result.scnt >= 2) {
    SmoothPosition(result.rawcoord[1], result.csts, result.scnt, result.touch_id[1], params, work.filter[1],
                   result.coord[1]);
  } else {
    SmoothInvalidate(work.filter[1]);
  }
  return 0;
}
