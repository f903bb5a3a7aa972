/*
 * Runs the per-frame control state machine: a warm-up, a capture of the live lines as reference, a
 * dark-ratio check of that reference, then touch calculation, or a rejected state that only clears
 * the result. Reference tracking runs beside any state and, when UpdateReferenceLines reports 1,
 * checks the new reference again. Each calculated frame sends its events to the sink before the
 * calibrated output is filled, and may drive the mouse injector.
 */
#include "engine/calc_control.h"

#include <algorithm>
#include <cstring>

#include "engine/calc_support.h"
#include "engine/fixed_math.h"

namespace {

// warmUpFrames_ starts at 0, so frames 1 to 10 count up to 10 and the eleventh frame moves to
// reference capture.
constexpr int kWarmUpFrames = 10;
// The percent given to CheckDarkRatio for each camera's reference window.
constexpr int kDarkPercent = 3;

}  // namespace

CCalcControl::CCalcControl(ICalcEventSink& sink) : sink_(sink) {}

void CCalcControl::ResetCalcControl(const SensorSpec& spec, const CalcParams& params, CalcWork& work) {
  SetEdgeLogic(0, spec, work);
  // Without this a sensor whose lens read-back fails would keep zero lenses and find no touch.
  const int cameras = std::min<int>(spec.cameraCount, kCameraSlots);
  for (int c = 0; c < cameras; ++c) ConvertLensParams(params.cam[c], work.lens[c]);
  SetRefTracking(0);
  SetCalcState(kCalcStateWarmUp);
}

void CCalcControl::SetCalcState(int state) {
  calcState_ = state;
  if (state == kCalcStateWarmUp) warmUpFrames_ = 0;
}

void CCalcControl::SetEdgeLogic(int mode, const SensorSpec& spec, CalcWork& work) {
  if (mode == 0) {
    // Mode 0 picks edge logic 1 when the model gives no camera distance, else 2; any other mode is
    // stored as given.
    work.eEdgeLogic = spec.cameraDistance == kNoCameraDistance ? 1 : 2;
  } else {
    work.eEdgeLogic = mode;
  }
}

int CCalcControl::NotifyTouchState(bool noTouch) {
  sink_.ThrowCalcEvent(kCalcEventCalcDone);
  if (noTouch) {
    // The release event goes out only on the first touchless frame after touching; the done event
    // goes out every frame.
    if (touching_ != 0) sink_.ThrowCalcEvent(kCalcEventTouchReleased);
    touching_ = 0;
  } else {
    sink_.ThrowCalcEvent(kCalcEventTouchData);
    touching_ = 1;
  }
  return 1;
}

void CCalcControl::SetRefTracking(int on) {
  refTracking_ = on;
  sink_.ThrowCalcEvent(on != 0 ? kCalcEventRefTrackingOn : kCalcEventRefTrackingOff);
}

void CCalcControl::ResetReference() {
  // SetRefTracking also sends the off event; the next frame then copies the live lines as the new
  // reference.
  refTracking_ = 0;
  SetRefTracking(0);
  SetCalcState(kCalcStateCaptureReference);
}

void CCalcControl::CheckReference(LineSet reference, const CamCalcParams* cam, const SensorSpec& spec,
                                  int mlvl, int failState) {
  const int cameras = std::min<int>(spec.cameraCount, kCameraSlots);
  const int lastPixel = static_cast<int>(spec.pixelsPerLine) - 1;
  bool pass = true;
  for (int i = 0; i < cameras; ++i) {
    // The window is checked where it lies on the line.
    const int first = std::min<int>(cam[i].first, lastPixel);
    const int last = std::min<int>(cam[i].last, lastPixel);
    if (CheckDarkRatio(reference[i], first, last, mlvl, kDarkPercent) == 0) pass = false;
  }
  if (!pass) {
    // A failed check leaves refTracking_ unchanged and sends no event; failState picks the
    // rejected state or calculation anyway.
    calcState_ = failState != 0 ? kCalcStateReferenceRejected : kCalcStateCalculate;
    return;
  }
  SetRefTracking(1);
  calcState_ = kCalcStateCalculate;
}

void CCalcControl::RunCalculation(const CalcFrameRecords& r) {
  SaveLastOutput(r.result, r.last);
  // The previous output is saved first, since the memset wipes it from the result.
  std::memset(&r.result, 0, sizeof(r.result));
  ApplyCalcType(calcType_, r.result.csts);
  const int code = CalcTouchMain(r.spec, r.live, r.reference, r.params, r.cameras, r.sides, r.work, r.result);
  const bool noTouch = code != 0;
  // The events go out before the calibrated output is filled.
  NotifyTouchState(noTouch);
  if (CalibrateOutput(0, noTouch, r.calibration, r.spec.cameraDistance, r.result, r.last) == 1 &&
      mouseOutput_ != 0) {
    // Created on first use only.
    if (!injector_) injector_ = std::make_unique<CMouseInjector>();
    const CalibratedTouch& out = r.result.crhi[0];
    injector_->Send(out.hcoord.x, out.hcoord.y, out.swInfo != 0);
  }
}

void CCalcControl::ProcessCalcFrame(const CalcFrameRecords& r) {
  switch (calcState_) {
    case kCalcStateWarmUp:
      if (warmUpFrames_ == kWarmUpFrames) {
        calcState_ = kCalcStateCaptureReference;
      } else {
        ++warmUpFrames_;
      }
      break;
    case kCalcStateCaptureReference:
      CopyLinesToReference(r.live, r.reference, r.spec);
      calcState_ = kCalcStateCheckReference;
      break;
    case kCalcStateCheckReference:
      CheckReference(r.reference, r.params.cam, r.spec, r.params.mlvl, 1);
      // Tracking is set on whether or not the check passed; only a pass sends the on event.
      refTracking_ = 1;
      break;
    case kCalcStateCalculate:
      RunCalculation(r);
      break;
    case kCalcStateReferenceRejected:
      SaveLastOutput(r.result, r.last);
      std::memset(&r.result, 0, sizeof(r.result));
      break;
    default:
      break;
  }
  if (refTracking_ != 0 &&
      UpdateReferenceLines(r.spec, r.result, r.live, r.params, r.work, r.reference) == 1) {
    // A rejected sensor stays rejected if the updated reference fails, while a calculating one
    // keeps calculating.
    const int failState = calcState_ == kCalcStateReferenceRejected ? 1 : 0;
    SetRefTracking(1);
    CheckReference(r.reference, r.params.cam, r.spec, r.params.mlvl, failState);
  }
}

int CCalcControl::DetectShadowsOnce(const CalcFrameRecords& r, ShadowSnapshot& out) {
  const int cameras = std::min<int>(r.spec.cameraCount, kCameraSlots);
  // Prepared as for a computed frame, so no shadow or detect bit of an earlier frame counts.
  r.result.csts &= ~CameraMaskByCount(cameras);
  for (int c = 0; c < kCameraSlots; ++c)
    ResetShadowLists(r.work, r.result, c, r.params.max_peaks, r.params.max_touches);
  if (DetectShadows(r.spec, r.live, r.reference, r.params, r.work, r.result) != 0) return 0;
  std::memcpy(out.count, r.work.scntCam, sizeof(out.count));
  std::memcpy(out.shadows, r.work.shadows, sizeof(out.shadows));
  return 1;
}
