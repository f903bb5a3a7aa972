/*
 * Bit helpers for the status word csts: one detect bit per camera, the detect mask that applies to
 * a given camera count, and packing and reading the calc type in the status flags.
 * ResetShadowLists also clears one camera's shadow lists.
 */
#include "engine/calc_support.h"

#include <algorithm>
#include <bit>
#include <cstring>

std::uint32_t CameraDetectBit(int camera) {
  switch (camera) {
    case 0:
      return kCstsCamera0;
    case 1:
      return kCstsCamera1;
    case 2:
      return kCstsCamera2;
    case 3:
      return kCstsCamera3;
    default:
      return 0;
  }
}

// One mask serves every count below three; three and four cameras each widen it.
std::uint32_t CameraMaskByCount(int count) {
  if (count < 3) return 0xC0;
  return count == 3 ? 0x100C0 : 0x300C0;
}

bool TwoCamerasDetect(std::uint32_t csts, int count) {
  // Two-camera detection means at least two of the detect bits relevant to this camera count are
  // set.
  return std::popcount(csts & CameraMaskByCount(count)) >= 2;
}

void ApplyCalcType(int type, std::uint32_t& csts) {
  // The type bits are cleared first, so switching type never leaves an old type set; an unknown
  // type leaves calc off.
  csts &= 0xFFFB00C1u;
  if (type == kCalcTypeSingle) csts |= kCstsCalcOn;
  if (type == kCalcTypeDual) csts |= kCstsDual | kCstsCalcOn;
  if (type == kCalcTypeQuad) csts |= kCstsQuad | kCstsCalcOn;
}

int CalcTypeFromFlags(std::uint32_t csts) {
  if ((csts & kCstsCalcOn) == 0) return kCalcTypeNone;
  // Only an exact match of these bits selects dual, dual-off or quad; any other combination,
  // including none of them, reads as single.
  switch (csts & 0x49000) {
    case 0x1000:
      return kCalcTypeDual;
    case 0x9000:
      return kCalcTypeDualOff;
    case 0x40000:
      return kCalcTypeQuad;
    default:
      return kCalcTypeSingle;
  }
}

void ResetShadowLists(CalcWork& work, CalcResult& result, int camera, std::uint32_t maxPeaks,
                      std::uint32_t maxTouches) {
  // Both limits are capped at the slot counts; a limit of 0 clears nothing.
  const int peaks = static_cast<int>(std::min<std::uint32_t>(maxPeaks, kShadowSlots));
  const int touches = static_cast<int>(std::min<std::uint32_t>(maxTouches, kTouchSlots));
  for (int k = 0; k < peaks; ++k) {
    std::memset(&work.shadows[camera][k], 0, sizeof(ShadowRecord));
    result.shadows[camera][k].zero = 0;
  }
  // -1 marks each touch slot as having no data index.
  for (int t = 0; t < touches; ++t) result.dataIdx[camera][t] = -1;
  // These three work settings are restored on every camera's reset, not per camera.
  work.AngleOutput = 1;
  work.minpix = 1;
  work.minspace = 2;
}
