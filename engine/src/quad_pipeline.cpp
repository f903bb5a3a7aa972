/*
 * Turns each camera's detected shadow edges into direction angles, runs the four-camera solver on
 * them and smooths the touches it reports. CalcQuadTouches first calls DetectShadows; a nonzero
 * result clears the angle lists, the tracker and the smoothing filters and is returned unchanged.
 * Otherwise ConvertQuadAngles fills work.quadCount and work.quadAngles, which QuadSolveTouches
 * reads. The touches read back are then matched to smoothing filters by id, and each one is
 * smoothed into result.coord.
 */
#include "engine/quad_pipeline.h"

#include <algorithm>
#include <cstring>

#include "engine/camera_geometry.h"
#include "engine/fixed_math.h"
#include "engine/pipelines.h"
#include "engine/quad_tracker.h"
#include "engine/smoothing.h"
#include "engine/touch_geometry.h"

namespace {

int TouchLimit(const CalcParams& params) {
  // A max_touches setting above kTouchSlots is capped at kTouchSlots, so loops bounded by this
  // limit stay inside the filter and coordinate arrays.
  return static_cast<int>(std::min<std::uint32_t>(params.max_touches, kTouchSlots));
}

void InvalidateFilters(CalcWork& work, int count) {
  for (int i = 0; i < count; ++i) SmoothInvalidate(work.filter[i]);
}

// The base turned by an edge angle in the camera's direction; the sum wraps as on the sensor,
// since any lens may drive the edge angles anywhere.
std::int32_t TurnedBy(std::int32_t base, int direction, std::int32_t angle) {
  // Direction 0 comes from an unknown camera type or a missing geometry, and it leaves every angle
  // equal to the base, which is then 0.
  if (direction == 0) return base;
  return direction > 0 ? WrapAdd(base, angle) : WrapSub(base, angle);
}

void ClearQuadLists(CalcWork& work) {
  std::memset(work.quadCount, 0, sizeof(work.quadCount));
  std::memset(work.quadAngles, 0, sizeof(work.quadAngles));
}

}  // namespace

void ConvertQuadAngles(std::uint16_t cameraCount, const CalcParams& params, const CameraGeom* cameras,
                       CalcWork& work, CalcResult& result) {
  const int n = std::min<int>(cameraCount, kCameraSlots);
  for (int i = 0; i < n; ++i) {
    ShadowEdgesToAngles(work.shadows[i], work.scntCam[i], work.lens[i], work.therm_coef[i]);
    result.scntCam[i] = work.scntCam[i];
  }
  // Both lists are cleared for all slots, so cameras beyond cameraCount, or with no shadows, hand
  // the solver a count of zero.
  ClearQuadLists(work);
  for (int i = 0; i < n; ++i) {
    const int count = std::min<int>(work.scntCam[i], kShadowSlots);
    if (count == 0) continue;
    std::int32_t base = 0;
    int direction = 0;
    // Without a geometry no camera has a base to turn its angles into directions.
    switch (cameras != nullptr ? cameras[i].type : static_cast<std::uint32_t>(kCameraNone)) {
      case kCameraR:
        base = kQ22HalfPi, direction = 1;
        break;
      case kCameraL:
        base = kQ22HalfPi, direction = -1;
        break;
      case kCameraRLow:
        base = kQ22ThreeHalfPi, direction = -1;
        break;
      case kCameraLLow:
        base = kQ22ThreeHalfPi, direction = 1;
        break;
      default:
        break;
    }
    work.quadCount[i] = static_cast<std::uint16_t>(count);
    const CamCalcParams& cam = params.cam[i];
    for (int j = 0; j < count; ++j) {
      const ShadowRecord& s = work.shadows[i][j];
      PeakAngle& a = work.quadAngles[i][j];
      a.angin = TurnedBy(base, direction, s.phi1);
      a.angout = TurnedBy(base, direction, s.phi2);
      a.peak = s.pv;
      // Bit 1 marks a shadow whose start lies before cam.first and bit 2 one whose end lies past
      // cam.last. For example, en1 below first with en2 inside gives 1.
      a.partial_flg = static_cast<std::int16_t>((s.en1 < cam.first ? 1 : 0) | (s.en2 > cam.last ? 2 : 0));
    }
  }
}

int CalcQuadTouches(const SensorSpec& spec, LineSet live, LineSet reference, const CalcParams& params,
                    const CameraGeom* cameras, const CameraSide* sides, CalcWork& work, CalcResult& result) {
  const int limit = TouchLimit(params);
  const int detected = DetectShadows(spec, live, reference, params, work, result);
  if (detected != 0) {
    ClearQuadLists(work);
    QuadTrackerClear();
    InvalidateFilters(work, limit);
    return detected;
  }
  ConvertQuadAngles(spec.cameraCount, params, cameras, work, result);
  QuadSolveTouches(work.quadCount, work.quadAngles, cameras, sides);

  const int n = QuadGetTouchCount();
  int read = 0;
  // A touch for which QuadGetTouch does not return 1 is skipped, so read can be smaller than n
  // while scnt still reports n.
  for (int i = 0; i < n; ++i) {
    if (QuadGetTouch(i, 0, &result.rawcoord[read], &result.touch_id[read], nullptr) == 1) ++read;
  }
  result.scnt = static_cast<std::int16_t>(n);
  if (read == 0) {
    InvalidateFilters(work, limit);
    return 1;
  }
  result.csts |= kCstsTouchValid;

  // A touch keeps the filter that smoothed its id last frame; new touches take free filters.
  int filterOf[kTouchSlots] = {-1, -1, -1, -1};
  bool taken[kTouchSlots] = {};
  // The first pass gives a touch the filter whose live bit is set and whose last id matches. The
  // second pass hands each remaining touch the lowest untaken filter.
  for (int i = 0; i < result.scnt; ++i) {
    for (int k = 0; k < kTouchSlots; ++k) {
      const SmoothFilter& f = work.filter[k];
      if (!taken[k] && (f.j_csts & 1u) != 0 && f.j_id == result.touch_id[i]) {
        filterOf[i] = k, taken[k] = true;
        break;
      }
    }
  }
  for (int i = 0; i < result.scnt; ++i) {
    for (int k = 0; k < kTouchSlots && filterOf[i] < 0; ++k) {
      if (!taken[k]) filterOf[i] = k, taken[k] = true;
    }
  }
  // This loop is bounded by the limit rather than by scnt, so touches past max_touches keep their
  // raw coordinates unsmoothed.
  for (int i = 0; i < limit; ++i) {
    if (filterOf[i] < 0) continue;
    SmoothPosition(result.rawcoord[i], result.csts, result.scnt, result.touch_id[i], params,
                   work.filter[filterOf[i]], result.coord[i]);
  }
  // Filters left unpaired are invalidated, so an id that reappears later starts a new filter.
  for (int k = 0; k < kTouchSlots; ++k) {
    if (!taken[k]) SmoothInvalidate(work.filter[k]);
  }
  return 0;
}
