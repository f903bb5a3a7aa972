/*
 * Finds finger shadows on each camera line as runs where the live line is darker than the
 * reference line, then narrows them in stages. DetectShadows runs FindShadowRuns and
 * MeasureAllShadows per camera, and sets a camera's detect bit when its deepest shadow reaches
 * dlvl_sh. Only while two cameras detect does it go on. ValidateShadows re-finds the edges at a
 * threshold chosen for each shadow, RefineAllShadows moves the edges to sub-pixel Q16 positions,
 * and with two cameras MergeSplitShadows rejoins a shadow split in two. Records live in
 * work.shadows with counts in work.scntCam, and each stage compacts them in place in order.
 */
#include "engine/shadow_detection.h"

#include <algorithm>
#include <cmath>

#include "engine/calc_support.h"
#include "engine/fixed_math.h"
#include "engine/touch_geometry.h"

namespace {

constexpr int kMaxRuns = 2 * kShadowSlots;

// A pixel is deep for level L (1/1024) when its depth exceeds that share of its reference.
bool IsDeep(const std::uint8_t* live, const std::uint8_t* reference, int p, int zero, int floor, int level) {
  // Depth is measured from the `zero` offset: r = zero + reference - live.
  const int r = static_cast<std::int16_t>(zero + reference[p] - live[p]);
  // The threshold is level/1024 of the reference, never below floor. Example: reference 200 and
  // level 512 give (200 * 128) >> 8 = 100, so r must exceed 100.
  return r > 0 && r > ((std::max<int>(reference[p], floor) * (level >> 2)) >> 8);
}

// The window a camera is searched in, kept inside its line whatever the parameters say.
struct Window {
  int first;
  int last;
};

Window ClampedWindow(const CamCalcParams& cam, const SensorSpec& spec) {
  const int lastPixel = static_cast<int>(spec.pixelsPerLine) - 1;
  // Only the upper ends are pulled back; if first lies beyond last, the search finds nothing.
  return {std::min<int>(cam.first, lastPixel), std::min<int>(cam.last, lastPixel)};
}

CamCalcParams WithWindow(const CamCalcParams& cam, Window w) {
  CamCalcParams c = cam;
  c.first = static_cast<std::uint16_t>(w.first);
  c.last = static_cast<std::uint16_t>(w.last);
  return c;
}

void RemoveRecord(ShadowRecord* records, int& count, int index) {
  for (int i = index; i + 1 < count; ++i) records[i] = records[i + 1];
  --count;
}

}  // namespace

int EntryLevel(int dlvl_sh, int hlvl) {
  // Weighted 3:1 toward the first argument. Example: dlvl_sh 800 and hlvl 400 give (2400 + 400) /
  // 4 = 700.
  return (3 * dlvl_sh + hlvl) / 4;
}

int FindShadowRuns(std::int32_t* runs, int maxPeaks, const std::uint8_t* live, const std::uint8_t* reference,
                   int first, int last, int zero, int mlvl, int entryLevel, int hlvl, int minpix,
                   int minspace) {
  const int floor = mlvl >> 2;
  // Starts found from the left fill runs from index 0 upward, and ends found from the right fill
  // it from index mirror downward.
  const int mirror = 2 * maxPeaks - 1;
  int left = first;
  int right = last;
  int k = 0;
  bool inside = false;
  while (left <= right) {
    // Each pass moves both cursors inward to the next boundary: a shadow start from the left
    // and a shadow end from the right while outside, and the reverse while inside.
    const int level = inside ? hlvl : entryLevel;
    const int needed = inside ? minspace : minpix;
    const bool wantDeep = !inside;
    int run = 0;
    bool found = false;
    for (; left <= right; ++left) {
      run = IsDeep(live, reference, left, zero, floor, level) == wantDeep ? run + 1 : 0;
      if (run >= needed) {
        // Steps the cursor back to the first pixel of the qualifying run.
        left -= needed - 1;
        // Inside a shadow the left cursor finds a gap, so the pixel before it is recorded as that
        // shadow's end.
        if (k < maxPeaks) runs[k] = inside ? left - 1 : left;
        found = true;
        break;
      }
    }
    run = 0;
    for (; found && right >= left; --right) {
      run = IsDeep(live, reference, right, zero, floor, level) == wantDeep ? run + 1 : 0;
      if (run >= needed) {
        right += needed - 1;
        if (k < maxPeaks) runs[mirror - k] = inside ? right + 1 : right;
        break;
      }
    }
    // Stops when a side finds no boundary or the cursors cross.
    if (!found || left > right) break;
    inside = !inside;
    if (++k > maxPeaks) break;
  }
  // Moves the right-hand entries down to follow the left ones. Example with shadows A and B: k =
  // 2, and runs becomes [startA, endA, startB, endB]. With k = maxPeaks the two halves already
  // meet, so nothing moves.
  if (k > 0 && k < maxPeaks) {
    for (int i = 0; i < k; ++i) runs[k + i] = runs[2 * maxPeaks - k + i];
  }
  return k;
}

void MeasureShadowDepth(ShadowRecord& record, const std::uint8_t* live, const std::uint8_t* reference,
                        int en1, int en2, int mlvl, int dlvl_sh) {
  // Scanning stops at the first ratio reaching this stop: 910 when dlvl_sh is at most 860,
  // otherwise dlvl_sh + 50 up to 1008. For example, dlvl_sh 900 gives 950.
  const int stop = dlvl_sh <= 860 ? 910 : std::min(dlvl_sh + 50, 1008);
  int best = 0;
  int bestPixel = 0;
  for (int p = en1; p <= en2; ++p) {
    if (live[p] >= reference[p]) continue;
    const int f = std::max<int>(reference[p], mlvl >> 2);
    const int scaled = (reference[p] - live[p]) << 10;
    // Comparing best * f with scaled avoids a division for pixels that cannot win. Example:
    // reference 200, live 100 and a floor below 200 give 102400 / 200 = 512.
    if (best * f < scaled) {
      best = scaled / f;
      bestPixel = p;
      if (best >= stop) break;
    }
  }
  // A span with no pixel darker than its reference leaves pv and pp at 0.
  record.pv = static_cast<std::int16_t>(best);
  record.pp = static_cast<std::int16_t>(bestPixel);
}

int MeasureAllShadows(ShadowRecord* records, int count, const std::int32_t* runs, const std::uint8_t* live,
                      const std::uint8_t* reference, int mlvl, int dlvl_sh) {
  int deepest = -1;
  for (int k = 0; k < count; ++k) {
    ShadowRecord& r = records[k];
    r.en1 = static_cast<std::int16_t>(runs[2 * k]);
    r.en2 = static_cast<std::int16_t>(runs[2 * k + 1]);
    MeasureShadowDepth(r, live, reference, r.en1, r.en2, mlvl, dlvl_sh);
    // On equal depths the earliest shadow stays the deepest; the result is -1 when count is 0.
    if (deepest < 0 || r.pv > records[deepest].pv) deepest = k;
  }
  return deepest;
}

bool FindShadowEdgesByLevel(ShadowRecord& r, const std::uint8_t* live, const std::uint8_t* reference,
                            int mlvl, int minpix) {
  auto qualifies = [&](int p) {
    const int e = r.zero + 4 * reference[p] - 4 * live[p];
    // Works at four times pixel scale, so mlvl is compared directly with 4 * reference.
    return e > 0 && e > (std::max(4 * reference[p], mlvl) * r.th) / 1024;
  };
  const int oldEn1 = r.en1;
  const int oldEn2 = r.en2;
  r.en1 = 0;
  // The counter reaches 0 on the last pixel of the first run of minpix qualifying pixels. Example
  // with minpix 3: if pixels 10, 11 and 12 qualify, en1 is 12.
  for (int p = oldEn1, counter = minpix; p <= oldEn2; ++p) {
    counter = qualifies(p) ? counter - 1 : minpix;
    if (counter == 0) {
      r.en1 = static_cast<std::int16_t>(p);
      break;
    }
  }
  if (r.en1 == 0) return false;
  r.en2 = 0;
  // The right scan may run minpix - 1 pixels below en1, so both runs can be the same pixels.
  for (int p = oldEn2, counter = minpix; p >= r.en1 - minpix + 1; --p) {
    counter = qualifies(p) ? counter - 1 : minpix;
    if (counter == 0) {
      r.en2 = static_cast<std::int16_t>(p);
      break;
    }
  }
  return r.en2 != 0;
}

int ValidateShadows(ShadowRecord* records, int count, const std::uint8_t* live, const std::uint8_t* reference,
                    const CamCalcParams& cam, int mlvl, int minpix) {
  int kept = 0;
  for (int k = 0; k < count; ++k) {
    ShadowRecord r = records[k];
    // Shadows shallower than dlvl_sh are dropped, and each kept one gets a threshold weighted
    // toward its own depth.
    if (r.pv < cam.dlvl_sh) continue;
    r.th = static_cast<std::int16_t>(EntryLevel(r.pv, cam.hlvl));
    if (!FindShadowEdgesByLevel(r, live, reference, mlvl, minpix)) continue;
    records[kept++] = r;
  }
  return kept;
}

void BuildProfileForward(int* q, int count, const std::uint8_t* live, const std::uint8_t* reference,
                         int start, int zero) {
  for (int i = 0; i < count; ++i) q[i] = zero + 4 * reference[start + i] - 4 * live[start + i];
}

void BuildProfileBackward(int* q, int count, const std::uint8_t* live, const std::uint8_t* reference, int end,
                          int zero) {
  for (int i = 0; i < count; ++i) q[i] = zero + 4 * reference[end - i] - 4 * live[end - i];
}

void SmoothProfile(int* q, int count) {
  if (count < 3) return;
  int previous = q[0];
  for (int i = 1; i + 1 < count; ++i) {
    const int value = q[i];
    // Each output uses the unsmoothed left neighbour held in previous; the two end samples stay as
    // they were.
    q[i] = (previous + 2 * value + q[i + 1]) / 4;
    previous = value;
  }
}

void NormaliseProfileForward(int* q, int count, const std::uint8_t* reference, int start, int mlvl) {
  // Scaled to 1/1024 of max(4 * reference, mlvl), with negative depths set to 0.
  for (int i = 0; i < count; ++i) q[i] = std::max(0, q[i] * 1024 / std::max(4 * reference[start + i], mlvl));
}

void NormaliseProfileBackward(int* q, int count, const std::uint8_t* reference, int end, int mlvl) {
  for (int i = 0; i < count; ++i) q[i] = std::max(0, q[i] * 1024 / std::max(4 * reference[end - i], mlvl));
}

int FindLevelCrossing(const int* q, int w, int level) {
  // q holds w + 1 samples, and index w (the edge pixel itself) is never tested.
  for (int k = w - 1; k >= 0; --k) {
    if (q[k] <= level) return k;
  }
  return -1;
}

int InterpolateEdges(ShadowRecord& r, int edgeOfs) {
  const int t1 = r.th;
  const int t2 = r.th2 != 0 ? r.th2 : r.th;
  // Returns 1, leaving the pixel edges unchanged, when a threshold does not lie between its two
  // bracketing samples.
  if (!(r.ev11 <= t1 && t1 <= r.ev12 && r.ev22 <= t2 && t2 <= r.ev21)) return 1;
  std::int32_t e1 = r.en1 * 65536;
  // Q16 position. Example: en1 100, ev11 400, ev12 800 and t1 500 add (100 * 65536) / 400, giving
  // 100.25 pixels; equal samples add half a pixel.
  e1 += r.ev12 == r.ev11 ? 0x8000 : ((t1 - r.ev11) * 65536) / (r.ev12 - r.ev11);
  std::int32_t e2 = r.en2 * 65536;
  e2 -= r.ev21 == r.ev22 ? 0x8000 : ((t2 - r.ev22) * 65536) / (r.ev21 - r.ev22);
  if (edgeOfs != 0) {
    // edgeOfs counts half pixels, since 32768 is 0.5 in Q16.
    e1 += edgeOfs * 32768;
    e2 += edgeOfs * 32768;
  }
  r.setEn1l(e1);
  r.setEn2l(e2);
  r.setPpl((e1 + e2) / 2);
  return 0;
}

int RefineShadowEdges(ShadowRecord& r, const std::uint8_t* live, const std::uint8_t* reference, int first,
                      int last, int mlvl, int peakSmooth, int edgeOfs) {
  int code = 0;
  int q[4];
  // Left edge: up to three pixels outward of the first deep pixel.
  const int t1 = r.th;
  // Takes at most three pixels outward plus the edge pixel, which is why q has four entries.
  // Example: en1 50 gives s 47 and w1 3. If q is [100, 300, 600, 900] and t1 is 500, then k is 1,
  // en1 becomes 48, ev11 is 300 and ev12 is 600.
  const int s = std::max(r.en1 - 3, first);
  const int w1 = r.en1 - s;
  r.en1 = static_cast<std::int16_t>(s);
  BuildProfileForward(q, w1 + 1, live, reference, s, r.zero);
  if (peakSmooth != 0) SmoothProfile(q, w1 + 1);
  NormaliseProfileForward(q, w1 + 1, reference, s, mlvl);
  int k = FindLevelCrossing(q, w1, t1);
  if (k < 0) code |= 1;
  // With no crossing, k is -1: en1 becomes s - 1 and the samples bracket t1 with q[0].
  r.en1 = static_cast<std::int16_t>(s + k);
  r.ev11 = static_cast<std::int16_t>(k < 0 ? t1 : q[k]);
  r.ev12 = static_cast<std::int16_t>(q[k + 1]);

  // Right edge, the mirror.
  const int t2 = r.th2 != 0 ? r.th2 : r.th;
  const int e = std::min(r.en2 + 3, last);
  const int w2 = e - r.en2;
  r.en2 = static_cast<std::int16_t>(e);
  BuildProfileBackward(q, w2 + 1, live, reference, e, r.zero);
  if (peakSmooth != 0) SmoothProfile(q, w2 + 1);
  NormaliseProfileBackward(q, w2 + 1, reference, e, mlvl);
  k = FindLevelCrossing(q, w2, t2);
  if (k < 0) code += 2;
  r.en2 = static_cast<std::int16_t>(e - k);
  r.ev22 = static_cast<std::int16_t>(k < 0 ? t2 : q[k]);
  r.ev21 = static_cast<std::int16_t>(q[k + 1]);

  r.wd = static_cast<std::int16_t>(r.en2 - r.en1);
  // Code 4 replaces the crossing bits, and only code 4 makes RefineAllShadows drop the shadow.
  if (InterpolateEdges(r, edgeOfs) != 0) code = 4;
  return code;
}

int RefineAllShadows(ShadowRecord* records, int count, const std::uint8_t* live,
                     const std::uint8_t* reference, const CamCalcParams& cam, int mlvl, int peakSmooth,
                     int edgeOfs) {
  int kept = 0;
  for (int k = 0; k < count; ++k) {
    ShadowRecord r = records[k];
    if (RefineShadowEdges(r, live, reference, cam.first, cam.last, mlvl, peakSmooth, edgeOfs) == 4) continue;
    records[kept++] = r;
  }
  return kept;
}

namespace {

// Joins shadow i + 1 of a camera into shadow i: one finger whose shadow a nearer finger split.
void AbsorbNext(ShadowRecord* records, int& count, int i) {
  ShadowRecord& a = records[i];
  const ShadowRecord& b = records[i + 1];
  // The merged shadow keeps the deeper peak, and takes its right edge, angles and second threshold
  // from the absorbed one.
  if (b.pv > a.pv) {
    a.pv = b.pv;
    a.pp = b.pp;
  }
  a.en2 = b.en2;
  a.ev21 = b.ev21;
  a.ev22 = b.ev22;
  a.en2ll = b.en2ll;
  a.en2lh = b.en2lh;
  a.phi2 = b.phi2;
  a.th2 = b.th;
  a.setPpl((a.en1l() + a.en2l()) / 2);
  a.phi1flg = 1;
  a.phi2flg = 1;
  RemoveRecord(records, count, i + 1);
}

int CentreAngle(const ShadowRecord& r) {
  return WrapHalfSum(r.phi1, r.phi2);
}

// Splits of camera `split` (two or more shadows) are merged where both halves triangulate with
// the single shadow of the other camera to a point near the far side of the camera edge.
void MergeSplitOf(int split, int single, const SensorSpec& spec, CalcWork& work) {
  // nearSide is half the camera distance rounded up. Example: distance 10000 accepts |x| from 2600
  // to 7400.
  const float w = static_cast<float>(spec.cameraDistance);
  const float nearSide = static_cast<float>((spec.cameraDistance + 1) / 2);
  ShadowRecord* records = work.shadows[split];
  const ShadowRecord& lone = work.shadows[single][0];
  int count = work.scntCam[split];
  auto nearCameraEdge = [&](const ShadowRecord& r) {
    const int aSplit = CentreAngle(r);
    const int aSingle = CentreAngle(lone);
    float x = 0;
    float y = 0;
    TriangleTerms trig{};
    // Camera 1's angle always goes first, the same order CalcSingleTouch uses for the left camera.
    const int code = split == 1 ? TriangulateAngles(aSplit, aSingle, w, &x, &y, &trig)
                                : TriangulateAngles(aSingle, aSplit, w, &x, &y, &trig);
    return code == 0 && std::abs(std::abs(x) - nearSide) <= 2400.0f;
  };
  bool merged = true;
  // A merge shifts the indices, so the scan restarts until no adjacent pair qualifies or one
  // shadow is left.
  while (merged && count >= 2) {
    merged = false;
    for (int i = 0; i + 1 < count; ++i) {
      if (nearCameraEdge(records[i]) && nearCameraEdge(records[i + 1])) {
        AbsorbNext(records, count, i);
        merged = true;
        break;
      }
    }
  }
  work.scntCam[split] = static_cast<std::uint16_t>(count);
}

}  // namespace

void MergeSplitShadows(const SensorSpec& spec, CalcWork& work) {
  // Both cameras' edge pixels are turned into angles before the tests below read phi1 and phi2.
  for (int c = 0; c < 2; ++c)
    ShadowEdgesToAngles(work.shadows[c], work.scntCam[c], work.lens[c], work.therm_coef[c]);
  const float w = static_cast<float>(spec.cameraDistance);
  // The limit is pi/2 minus 1600/w radians in Q22. Example: w = 8000 gives about 1.3708.
  const std::int32_t limit = ToQ22(1.5707964f - 1600.0f / w);
  const ShadowRecord& r0 = work.shadows[0][0];
  const ShadowRecord& l0 = work.shadows[1][0];
  if (work.scntCam[1] >= 2 && work.scntCam[0] == 1 && r0.phi2 >= limit && r0.en2 - r0.en1 <= 50) {
    MergeSplitOf(1, 0, spec, work);
  }
  if (work.scntCam[0] >= 2 && work.scntCam[1] == 1 && l0.phi1 >= limit && l0.en2 - l0.en1 <= 50) {
    MergeSplitOf(0, 1, spec, work);
  }
}

int DetectShadows(const SensorSpec& spec, LineSet live, LineSet reference, const CalcParams& params,
                  CalcWork& work, CalcResult& result) {
  const int cameras = std::min<int>(spec.cameraCount, kCameraSlots);
  const int maxPeaks = std::min<int>(params.max_peaks, kShadowSlots);
  for (int c = 0; c < cameras; ++c) {
    const CamCalcParams& cam = params.cam[c];
    const Window win = ClampedWindow(cam, spec);
    std::int32_t runs[kMaxRuns] = {};
    const int n =
        FindShadowRuns(runs, maxPeaks, live[c], reference[c], win.first, win.last, result.shadows[c][0].zero,
                       params.mlvl, EntryLevel(cam.dlvl_sh, cam.hlvl), cam.hlvl, work.minpix, work.minspace);
    // FindShadowRuns can return maxPeaks + 1, so the count is capped.
    work.scntCam[c] = static_cast<std::uint16_t>(std::min(n, maxPeaks));
    const int deepest = MeasureAllShadows(work.shadows[c], work.scntCam[c], runs, live[c], reference[c],
                                          params.mlvl, cam.dlvl_sh);
    ShadowRecord& shown = result.shadows[c][0];
    shown.pv = deepest < 0 ? 0 : work.shadows[c][deepest].pv;
    shown.pp = deepest < 0 ? 0 : work.shadows[c][deepest].pp;
    // Detection at this stage rests on the deepest run alone.
    if (shown.pv >= cam.dlvl_sh) result.csts |= CameraDetectBit(c);
  }
  if (!TwoCamerasDetect(result.csts, cameras)) return 1;

  for (int c = 0; c < cameras; ++c) {
    const int kept = ValidateShadows(work.shadows[c], work.scntCam[c], live[c], reference[c], params.cam[c],
                                     params.mlvl, work.minpix);
    work.scntCam[c] = static_cast<std::uint16_t>(kept);
    if (kept == 0) result.csts &= ~CameraDetectBit(c);
  }
  if (!TwoCamerasDetect(result.csts, cameras)) return 1;

  // Refinement clears bits only in this copy, so result.csts keeps the bits set after validation.
  std::uint32_t refined = result.csts;
  for (int c = 0; c < cameras; ++c) {
    const CamCalcParams cam = WithWindow(params.cam[c], ClampedWindow(params.cam[c], spec));
    const int kept = RefineAllShadows(work.shadows[c], work.scntCam[c], live[c], reference[c], cam,
                                      params.mlvl, params.peak_smooth, params.edge_ofs);
    work.scntCam[c] = static_cast<std::uint16_t>(kept);
    if (kept == 0) refined &= ~CameraDetectBit(c);
  }
  if (!TwoCamerasDetect(refined, cameras)) return 1;
  if (cameras == 2) MergeSplitShadows(spec, work);
  return 0;
}
