/*
 * Turns the two cameras' shadows into one touch position and a left and right width.
 * CalcSingleTouchPipeline runs DetectShadows and folds each camera's shadows into
 * result.shadows[c][0], spanning the first to the last. When params.orient is set it picks side
 * signs from the orientation or the lens angles, which makes CalcSingleTouch work in edge mode.
 * There one edge per camera is triangulated first, the touch size is estimated, and a camera whose
 * shadow looks too wide has its angles narrowed before the centres are triangulated. Any nonzero
 * code invalidates the smoothing filter; success sets kCstsTouchValid and smooths rawcoord into
 * coord.
 */
#include "engine/single_touch.h"

#include <algorithm>
#include <cmath>

#include "engine/fixed_math.h"
#include "engine/pipelines.h"
#include "engine/smoothing.h"

namespace {

constexpr int kCamR = 0;
constexpr int kCamL = 1;

// One camera's view of the touch: the edge standing for it (b), the other edge (a), their
// centre and half-angle.
struct CameraView {
  std::int32_t aa;
  std::int32_t ab;
  std::int32_t centre;
  std::int32_t half;
};

std::int32_t AngleOf(std::int32_t position, const CalcWork& work, int camera) {
  std::int32_t angle = 0;
  PixelToAngle(position, work.lens[camera], work.therm_coef[camera], nullptr, &angle);
  return angle;
}

float CameraOffset(int camera, float w) {
  // Added to x to give the offset from the camera: +w/2 for L and -w/2 for R.
  return camera == kCamL ? w / 2 : -w / 2;
}

// Narrows a camera whose shadow looks wider than the touch can be.
void CorrectEdgeAngles(int camera, float size, float x0, float y0, float w, std::int32_t s, std::int32_t abL,
                       std::int32_t abR, CameraView& v) {
  const float l = FixSin(s);
  const float o = FixSin(WrapHalfDifference(abL, abR));
  const float t = FixCos(WrapHalfDifference(abL, abR));
  const float d = std::hypot(x0 + CameraOffset(camera, w) + size * o / l, y0 + size * t / l);
  // The clamp keeps asin defined when d is smaller than the size.
  const float ratio = std::clamp(size / d, -1.0f, 1.0f);
  v.half = ToQ22(static_cast<double>(std::asin(ratio)));
  // Edge b stays fixed, and the centre and edge a are rebuilt from it: centre = ab - half and aa =
  // ab - 2 * half.
  v.centre = WrapSub(v.ab, v.half);
  v.aa = WrapSub(v.centre, v.half);
}

void SelectEdgeShadows(const int* signs, CalcWork& work, CalcResult& result) {
  for (int c = kCamR; c <= kCamL; ++c) {
    const int count = work.scntCam[c];
    if (count <= 1) continue;
    // A negative sign takes the first shadow, any other sign the last.
    const int k = signs[c] < 0 ? 0 : count - 1;
    result.dataIdx[c][0] = static_cast<std::int16_t>(k);
    result.shadows[c][0] = work.shadows[c][k];
  }
}

void MergeCameraShadows(const SensorSpec& spec, CalcWork& work, CalcResult& result) {
  const int cameras = std::min<int>(spec.cameraCount, kCameraSlots);
  for (int c = 0; c < cameras; ++c) {
    const int count = work.scntCam[c];
    if (count == 0) continue;
    const ShadowRecord& last = work.shadows[c][count - 1];
    ShadowRecord& shown = result.shadows[c][0];
    result.dataIdx[c][0] = 0;
    shown = work.shadows[c][0];
    // The shown record spans from the first shadow's left edge to the last shadow's right edge,
    // taking th2 from the last.
    shown.en2 = last.en2;
    shown.en2ll = last.en2ll;
    shown.en2lh = last.en2lh;
    shown.th2 = last.th;
  }
  result.scnt = static_cast<std::int16_t>(MaxShadowCount(work, cameras));
}

}  // namespace

int MaxShadowCount(const CalcWork& work, int cameraCount) {
  int most = 0;
  for (int c = 0; c < cameraCount; ++c) most = std::max<int>(most, work.scntCam[c]);
  return most;
}

void StoreTouchSizes(double sizeL, double sizeR, TouchCoord& coord) {
  coord.wdl = StoreTouchSize(sizeL);
  coord.wdr = StoreTouchSize(sizeR);
}

int CheckOutputRange(float x, float y, const CalcParams& params, TouchCoord& coord) {
  // Codes: 6 for y outside 0..65535 after subtracting y_ofs << 8; 5 for x that is NaN or outside
  // int16; 7 for a point outside the x/y bounds. With code 7, coord has already been written.
  const std::int64_t yi = static_cast<std::int64_t>(y) - (params.y_ofs << 8);
  if (yi < 0 || yi > 65535) return 6;
  // NaN fails both comparisons, so it is rejected before the cast.
  if (!(x > -2147483648.0f && x < 2147483648.0f)) return 5;
  const std::int64_t xi = static_cast<std::int64_t>(x);
  if (xi < -32768 || xi > 32767) return 5;
  coord.xc = static_cast<std::int16_t>(xi);
  coord.yc = static_cast<std::uint16_t>(yi);
  if (xi < params.x_min || xi > params.x_max || yi < params.y_min || yi > params.y_max) return 7;
  return 0;
}

void SizeFromEdges(std::int32_t aL1, std::int32_t aL2, std::int32_t aR1, std::int32_t aR2,
                   const TriangleTerms* trig, float w, TouchCoord& coord) {
  const std::int32_t hL = WrapHalfDifference(aL2, aL1);
  const std::int32_t hR = WrapHalfDifference(aR2, aR1);
  TriangleTerms t{};
  if (trig != nullptr) {
    t = *trig;
  } else {
    // Without precomputed terms, each centre is clamped just inside plus or minus pi/2, and their
    // sum is raised to at least 4 units so that sin(cl + cr) stays away from zero. Example: a sum
    // of 0 raises each by 2.
    const std::int32_t limit = ToQ22(1.5707953f);
    std::int32_t cl = std::clamp(WrapHalfSum(aL1, aL2), -limit, limit);
    std::int32_t cr = std::clamp(WrapHalfSum(aR1, aR2), -limit, limit);
    if (cl + cr <= 4) {
      const std::int32_t raise = (4 - (cl + cr)) / 2;
      cl += raise;
      cr += raise;
    }
    t = {1.0f / FixSin(cl + cr), FixCos(cr), FixCos(cl)};
  }
  // Width is 2 sin(half) times that camera's distance, found by the law of sines as w * cos(other
  // angle) / sin(sum).
  const float wdl = hL != 0 ? 2 * std::fabs(FixSin(hL)) * w * t.cosR * t.inv : 0.0f;
  const float wdr = hR != 0 ? 2 * std::fabs(FixSin(hR)) * w * t.cosL * t.inv : 0.0f;
  StoreTouchSizes(wdl, wdr, coord);
}

void SizeFromAngles(std::int32_t hL, std::int32_t hR, float x, float y, float w, TouchCoord& coord) {
  // Width is the chord 2 sin|h| times the straight distance from the touch to the camera.
  const float wdl = hL != 0 ? 2 * FixSin(std::abs(hL)) * std::hypot(x + w / 2, y) : 0.0f;
  const float wdr = hR != 0 ? 2 * FixSin(std::abs(hR)) * std::hypot(x - w / 2, y) : 0.0f;
  StoreTouchSizes(wdl, wdr, coord);
}

int EstimateTouchSize(float x0, float y0, float w, std::int32_t s, std::int32_t hL, std::int32_t hR,
                      std::uint32_t limit, std::int32_t flags, float* cap) {
  const float dL = std::hypot(x0 + w / 2, y0);
  const float dR = std::hypot(x0 - w / 2, y0);
  const float ts = FixTan(s);
  const float tL = FixTan(hL);
  const float tR = FixTan(hR);
  const float sizeL = dL * tL * ts / (ts - tL);
  const float sizeR = dR * tR * ts / (ts - tR);
  const float lim = static_cast<float>(limit);
  float m = 0;
  if ((flags & 2) != 0) {
    m = std::min(sizeL, sizeR);
    if (limit > 0) m = std::min(m, lim);
  } else {
    m = limit > 0 ? lim : std::max(sizeL, sizeR);
  }
  *cap = m;
  // Bit 1 marks the left size above the cap and bit 2 the right. Without flag bit 1 and with no
  // limit, the cap is the larger size, so nothing is marked.
  return (sizeL > m ? 1 : 0) | (sizeR > m ? 2 : 0);
}

void SideSignsByOrientation(const CalcParams& params, int* signs) {
  switch (params.orient) {
    case 1:
      signs[kCamR] = 1, signs[kCamL] = 1;
      break;
    case 2:
      signs[kCamR] = -1, signs[kCamL] = -1;
      break;
    case 3:
      signs[kCamR] = -1, signs[kCamL] = 1;
      break;
    case 4:
      signs[kCamR] = 1, signs[kCamL] = -1;
      break;
    default:
      // Unknown orientations give zero signs and skip the p_h flip.
      signs[kCamR] = 0, signs[kCamL] = 0;
      return;
  }
  for (int c = kCamR; c <= kCamL; ++c) {
    if (params.cam[c].p_h < 0.0f) signs[c] = -signs[c];
  }
}

void SideSignsByLens(const CalcParams& params, const CalcWork& work, const CalcResult& result, int* signs) {
  if (params.orient == 1 || params.orient == 2) {
    signs[kCamR] = signs[kCamL] = params.orient == 1 ? 1 : -1;
  } else {
    SideSignsByOrientation(params, signs);
  }
  for (int c = kCamR; c <= kCamL; ++c) {
    const ShadowRecord& r = result.shadows[c][0];
    float a1 = 0;
    float a2 = 0;
    PixelToAngleF(r.en1l(), params.cam[c], work.therm_coef[c], nullptr, &a1);
    PixelToAngleF(r.en2l(), params.cam[c], work.therm_coef[c], nullptr, &a2);
    bool inverted = params.cam[c].p_h < 0.0f;
    // Both edges at negative angles flip the sign once more; edges of mixed or zero sign set it to
    // 0.
    if (a1 < 0.0f && a2 < 0.0f) {
      inverted = !inverted;
    } else if (!(a1 > 0.0f && a2 > 0.0f)) {
      signs[c] = 0;
    }
    if (inverted) signs[c] = -signs[c];
  }
}

void UpdateTransitionHold(CalcWork& work, const CalcResult& result) {
  if (work.transition_wait <= 0) return;
  const bool differ = result.scnt == 2 && work.scntCam[kCamR] != work.scntCam[kCamL];
  // The hold starts when the two cameras disagree on a two-shadow count, either early (scnt_hold
  // below 2) or when a camera drops from several shadows to one. After that it counts down and
  // clears once t_hold goes below 0.
  if (differ && (work.scnt_hold < 2 || (work.scnt_old[kCamL] > 1 && work.scntCam[kCamL] == 1) ||
                 (work.scnt_old[kCamR] > 1 && work.scntCam[kCamR] == 1))) {
    work.t_flg = 1;
    work.t_hold = static_cast<std::int16_t>(work.transition_wait);
  } else if (work.t_flg == 1) {
    if (--work.t_hold < 0) work.t_flg = 0;
  } else {
    work.t_flg = 0;
  }
}

int CalcSingleTouch(const CalcParams& params, const int* signs, const SensorSpec& spec, CalcWork& work,
                    ShadowRecord* const* records, TouchCoord& rawcoord) {
  const float w = static_cast<float>(spec.cameraDistance);
  CameraView v[2] = {};
  for (int c = kCamR; c <= kCamL; ++c) {
    ShadowRecord& r = *records[c];
    std::int32_t ea = 0;
    std::int32_t eb = 0;
    ShadowCenterByMode(signs[c], r, &ea, &eb);
    v[c].aa = AngleOf(ea, work, c);
    v[c].ab = AngleOf(eb, work, c);
    r.phi1 = AngleOf(r.en1l(), work, c);
    r.phi2 = AngleOf(r.en2l(), work, c);
    r.phi1flg = 1;
    r.phi2flg = 1;
    // Any lens may put the angles anywhere: their sums wrap as on the sensor.
    v[c].centre = WrapHalfSum(v[c].aa, v[c].ab);
    v[c].half = WrapHalfDifference(v[c].ab, v[c].aa);
  }
  // Any nonzero sign switches to edge mode, where edge b of each camera is trusted more than the
  // centre.
  const bool edgeMode = signs[kCamR] != 0 || signs[kCamL] != 0;
  if (edgeMode) {
    const std::int32_t s = WrapHalfSum(v[kCamL].ab, v[kCamR].ab);
    float x0 = 0;
    float y0 = 0;
    const int code = TriangulateAngles(v[kCamL].ab, v[kCamR].ab, w, &x0, &y0, nullptr);
    if (code != 0) return code;
    float cap = 0;
    // Uses the half-sum of the two b angles, and the cameras' half-angles set beside it.
    const int marked = EstimateTouchSize(x0, y0, w, s, v[kCamL].half, v[kCamR].half, params.size_limit,
                                         work.edge_mode_shadow_compat, &cap);
    if ((marked & 1) != 0) CorrectEdgeAngles(kCamL, cap, x0, y0, w, s, v[kCamL].ab, v[kCamR].ab, v[kCamL]);
    if ((marked & 2) != 0) CorrectEdgeAngles(kCamR, cap, x0, y0, w, s, v[kCamL].ab, v[kCamR].ab, v[kCamR]);
  }
  float x = 0;
  float y = 0;
  TriangleTerms trig{};
  const int code = TriangulateAngles(v[kCamL].centre, v[kCamR].centre, w, &x, &y, &trig);
  if (code != 0) return code;
  const int range = CheckOutputRange(x, y, params, rawcoord);
  if (range != 0) return range;

  if (!edgeMode) {
    // Outside edge mode the terms from the centre triangulation give the size directly.
    SizeFromEdges(v[kCamL].aa, v[kCamL].ab, v[kCamR].aa, v[kCamR].ab, &trig, w, rawcoord);
  } else if ((work.edge_mode_shadow_compat & 1) != 0) {
    SizeFromAngles(v[kCamL].half, v[kCamR].half, x, y, w, rawcoord);
  } else {
    // The far edge of a group of shadows stands for the touch's other side.
    for (int c : {kCamL, kCamR}) {
      const int count = work.scntCam[c];
      if (count <= 1) continue;
      // The neighbour sits at the end opposite the one SelectEdgeShadows chose.
      ShadowRecord& neighbour = work.shadows[c][signs[c] < 0 ? count - 1 : 0];
      std::int32_t edge = 0;
      ShadowCenterByMode(signs[c], neighbour, &edge, nullptr);
      ShadowRecord& r = *records[c];
      if (signs[c] < 0) {
        r.phi2 = AngleOf(edge, work, c);
        r.phi2flg = 1;
      } else {
        r.phi1 = AngleOf(edge, work, c);
        r.phi1flg = 1;
      }
    }
    // Null terms make SizeFromEdges rebuild them from the edge angles.
    SizeFromEdges(v[kCamL].aa, v[kCamL].ab, v[kCamR].aa, v[kCamR].ab, nullptr, w, rawcoord);
  }
  return 0;
}

int CalcSingleTouchPipeline(CalcResult& result, const SensorSpec& spec, LineSet live, LineSet reference,
                            const CalcParams& params, CalcWork& work) {
  if (work.transition_wait == 0) {
    // With no transition wait, the hold state is cleared every frame.
    work.scnt_hold = 0;
    work.t_flg = 0;
  }
  int code = DetectShadows(spec, live, reference, params, work, result);
  if (code == 0) {
    MergeCameraShadows(spec, work, result);
    int signs[2] = {0, 0};
    if (params.orient != 0) {
      if (work.eEdgeLogic == 2) {
        SideSignsByLens(params, work, result, signs);
      } else {
        SideSignsByOrientation(params, signs);
      }
      SelectEdgeShadows(signs, work, result);
    }
    // Index order follows kCamR = 0 and kCamL = 1.
    ShadowRecord* records[2] = {&result.shadows[kCamR][0], &result.shadows[kCamL][0]};
    code = CalcSingleTouch(params, signs, spec, work, records, result.rawcoord[0]);
  }
  if (code != 0) {
    SmoothInvalidate(work.filter[0]);
    return code;
  }
  UpdateTransitionHold(work, result);
  result.csts |= kCstsTouchValid;
  SmoothPosition(result.rawcoord[0], result.csts, result.scnt, -1, params, work.filter[0], result.coord[0]);
  return 0;
}
