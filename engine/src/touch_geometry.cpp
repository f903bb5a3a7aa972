/*
 * Turns each camera's shadow edges into angles and angle pairs into touch positions.
 * ConvertDualAngles first has ShadowEdgesToAngles fill each record's edge angles through that
 * camera's lens model, then writes each shadow's angles into the result's peak slots.
 * TriangulateAngles turns a left and right angle into x and y, ShadowCenterByMode picks the pixel
 * that stands for a shadow, and StoreTouchSize clamps a size into 16 bits.
 */
#include "engine/touch_geometry.h"

#include <algorithm>

#include "engine/fixed_math.h"

int TriangulateAngles(std::int32_t aL, std::int32_t aR, float w, float* x, float* y, TriangleTerms* trig) {
  const std::int32_t lo = ToQ22(-1.5707953f);
  const std::int32_t hi = ToQ22(1.5707964f);
  // Returns 3 when either angle is outside the accepted range or their sum is not positive, so the
  // sine below is never taken of a sum of zero or less.
  if (aL < lo || aL >= hi || aR < lo || aR >= hi || aL + aR <= 0) return 3;
  const float inv = 1.0f / FixSin(aL + aR);
  const float cL = FixCos(aL);
  const float cR = FixCos(aR);
  // The terms are stored as inverse sine, then the right cosine, then the left.
  if (trig != nullptr) *trig = {inv, cR, cL};
  // With equal angles whose sine and cosine match, ty = w·c²/(2c²) = w/2, and x below is 0 because
  // the sine of aL - aR is 0.
  const float ty = cL * cR * inv * w;
  if (ty <= 0.0f || ty >= 65535.5f) return 4;
  *y = ty;
  *x = FixSin(aL - aR) * (w * 0.5f) * inv;
  return 0;
}

// A negative mode sets ppl to edge 1 and reports edge 2 as chosen; a positive mode sets ppl to
// edge 2 and reports edge 1; zero takes the truncated midpoint, so edges 10 and 15 give 12.
void ShadowCenterByMode(int mode, ShadowRecord& r, std::int32_t* edge, std::int32_t* other) {
  const std::int32_t e1 = r.en1l();
  const std::int32_t e2 = r.en2l();
  std::int32_t chosen = e1;
  std::int32_t rest = e2;
  if (mode < 0) {
    chosen = e2, rest = e1;
    r.setPpl(e1);
  } else if (mode > 0) {
    r.setPpl(e2);
  } else {
    r.setPpl((e1 + e2) / 2);
  }
  if (edge != nullptr) *edge = chosen;
  if (other != nullptr) *other = rest;
}

void ShadowEdgesToAngles(ShadowRecord* records, int count, const LensModel& lens, const std::int16_t* therm) {
  for (int k = 0; k < count; ++k) {
    ShadowRecord& r = records[k];
    // The flags make each edge convert once, so a later call skips records already done.
    if (r.phi1flg == 0) {
      PixelToAngle(r.en1l(), lens, therm, nullptr, &r.phi1);
      r.phi1flg = 1;
    }
    if (r.phi2flg == 0) {
      PixelToAngle(r.en2l(), lens, therm, nullptr, &r.phi2);
      r.phi2flg = 1;
    }
  }
}

void ConvertDualAngles(const CalcParams& params, const SensorSpec& spec, CalcWork& work, CalcResult& result) {
  const int cameras = std::min<int>(spec.cameraCount, kCameraSlots);
  for (int p = 0; p < cameras; ++p) {
    ShadowEdgesToAngles(work.shadows[p], work.scntCam[p], work.lens[p], work.therm_coef[p]);
    result.scntCam[p] = work.scntCam[p];
  }
  for (int p = 0; p < cameras; ++p) {
    const CamCalcParams& cam = params.cam[p];
    const bool mirrored = cam.p_h < 0.0f;
    const int count = work.scntCam[p];
    // The window as detection used it, inside the line.
    const int first = std::min<int>(cam.first, spec.pixelsPerLine - 1);
    const int last = std::min<int>(cam.last, spec.pixelsPerLine - 1);
    for (int q = 0; q < count; ++q) {
      const ShadowRecord& s = work.shadows[p][q];
      const bool cutFirst = s.en1 < first;
      const bool cutLast = s.en2 > last;
      // An unmirrored camera fills the slots in reverse, so with 3 shadows shadow 0 lands in slot
      // 2.
      PeakAngle& out = result.peak[p][mirrored ? q : count - 1 - q];
      // Any lens may drive the edge angles anywhere: the complement wraps as on the sensor.
      if (mirrored) {
        out.angin = WrapSub(kQ22HalfPi, s.phi1);
        out.angout = WrapSub(kQ22HalfPi, s.phi2);
        out.partial_flg = static_cast<std::int16_t>((cutFirst ? 1 : 0) + (cutLast ? 2 : 0));
      } else {
        out.angin = WrapSub(kQ22HalfPi, s.phi2);
        out.angout = WrapSub(kQ22HalfPi, s.phi1);
        out.partial_flg = static_cast<std::int16_t>((cutFirst ? 2 : 0) + (cutLast ? 1 : 0));
      }
      out.peak = s.pv;
    }
  }
}

std::int16_t StoreTouchSize(double size) {
  if (size == 0.0) return 0;
  // Sizes above 0 and up to 1, and negative sizes, all become 1, so only an exact 0 stores 0;
  // larger sizes truncate, so 2.9 stores 2.
  if (size <= 1.0) return 1;
  if (size > 32767.0) return 32767;
  return static_cast<std::int16_t>(size);
}
