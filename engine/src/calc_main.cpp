/*
 * Runs one calculation frame. CalcTouchMain clears this frame's camera detect bits, the
 * touch-valid flag and the touch count, resets every camera slot's shadow lists, and dispatches on
 * the calc type held in result.csts to the single, dual or quad pipeline. CalcPostStep runs after
 * every dispatch: on failure it wipes the touch output, and in all cases it rolls the per-camera
 * counts into work for the next frame. CalibrateOutput maps one smoothed coordinate through the
 * calibration, or reports a release at the last point that SaveLastOutput stored.
 */
#include "engine/calc_main.h"

#include <algorithm>
#include <iterator>

#include "engine/calc_support.h"
#include "engine/calibration_transform.h"
#include "engine/pipelines.h"

int CalcTouchMain(const SensorSpec& spec, LineSet live, LineSet reference, const CalcParams& params,
                  const CameraGeom* cameras, const CameraSide* sides, CalcWork& work, CalcResult& result) {
  // Clamped so that every loop below stays inside the kCameraSlots-sized arrays, even if the spec
  // reports more cameras.
  const int cameraCount = std::min<int>(spec.cameraCount, kCameraSlots);
  // The masked detect bits and the valid flag are cleared up front, so after this call they
  // reflect only this frame's pipeline.
  result.csts &= ~(CameraMaskByCount(cameraCount) | kCstsTouchValid);
  result.scnt = 0;
  // All slots are reset, not just cameraCount, so a camera dropped from the spec keeps no stale
  // shadows.
  for (int c = 0; c < kCameraSlots; ++c)
    ResetShadowLists(work, result, c, params.max_peaks, params.max_touches);
  // Stays 1 for the none and dual-off types, which have no pipeline, so CalcPostStep treats such a
  // frame as failed.
  int code = 1;
  switch (CalcTypeFromFlags(result.csts)) {
    case kCalcTypeSingle:
      code = CalcSingleTouchPipeline(result, spec, live, reference, params, work);
      break;
    case kCalcTypeDual:
      code = CalcDualTouches(result, spec, live, reference, params, work);
      break;
    case kCalcTypeQuad:
      code = CalcQuadTouches(spec, live, reference, params, cameras, sides, work, result);
      break;
    default:
      break;
  }
  // Any nonzero code counts as failure here, whatever the pipeline meant by it.
  CalcPostStep(code != 0, cameraCount, result, work);
  return code;
}

// On failure it clears the valid flag, both widths of every coordinate, the count and t_flg; the
// bookkeeping below runs in both cases.
void CalcPostStep(bool failed, int cameraCount, CalcResult& result, CalcWork& work) {
  if (failed) {
    result.csts &= ~kCstsTouchValid;
    for (TouchCoord& c : result.coord) c.wdl = 0, c.wdr = 0;
    result.scnt = 0;
    work.t_flg = 0;
  }
  // Only when two or more masked detect bits are set are the first shadow's ppll and pplh copied
  // from work into the result, for each counted camera.
  if (TwoCamerasDetect(result.csts, cameraCount)) {
    for (int c = 0; c < cameraCount; ++c) {
      result.shadows[c][0].ppll = work.shadows[c][0].ppll;
      result.shadows[c][0].pplh = work.shadows[c][0].pplh;
    }
  }
  for (int c = 0; c < cameraCount; ++c) work.scnt_old[c] = work.scntCam[c];
  // scnt_hold keeps the count before the decrement below, so it holds the true count while
  // result.scnt is reported one lower: 3 becomes 2, 1 becomes 0, and 0 stays 0.
  work.scnt_hold = result.scnt;
  if (result.scnt > 0) --result.scnt;
}

// Returns 1 when a touch or a release was written and 0 when there is nothing to report.
// CalTransformPoint's codes 1 and 2 (2 means clamped into 0..65535) are both taken as a point.
// Code 0 (unusable tables) falls through to the release path.
int CalibrateOutput(int index, bool noTouch, const CalibrationData& calibration, std::uint16_t cameraDistance,
                    CalcResult& result, const LastOutput& last) {
  if (!noTouch) {
    std::uint16_t point[2] = {};
    const int code = CalTransformPoint(calibration, cameraDistance, result.coord[index].xc,
                                       result.coord[index].yc, point, false);
    if (code == 1 || code == 2) {
      result.crhi[index].hcoord = {point[0], point[1]};
      result.crhi[index].swInfo = 1;
      return 1;
    }
  }
  // A release is reported once, at the last point of a touching output; without one there is
  // nothing to release (and no point to move to).
  if (last.crhi[index].swInfo == 0) return 0;
  // The release repeats the last reported coordinate and crhi, marked with swInfo 0.
  result.coord[index] = last.coord[index];
  result.crhi[index] = last.crhi[index];
  result.crhi[index].swInfo = 0;
  return 1;
}

// Copies both arrays whole, so the next CalibrateOutput can release any index.
void SaveLastOutput(const CalcResult& result, LastOutput& last) {
  std::copy(std::begin(result.coord), std::end(result.coord), std::begin(last.coord));
  std::copy(std::begin(result.crhi), std::end(result.crhi), std::begin(last.crhi));
}
