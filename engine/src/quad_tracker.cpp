/*
 * Keeps multi-touch tracking state in a buffer the caller supplies, reached through one
 * process-wide Globals object. QuadTrackerSetState must hand over that buffer first.
 * QuadTrackerReset, QuadSolveTouches, QuadGetTouchCount and QuadGetTouch do nothing useful without
 * it, and QuadNextTouchId dereferences it unchecked. Each frame QuadSolveTouches rolls the current
 * frame into the previous one, copies up to four peaks per camera into the selected set, calls
 * quad::ChooseAndWriteTouches to fill current.touch and liveMask, and then packs the live touches
 * into the low slots. QuadGetTouchCount and QuadGetTouch read that packed result, and
 * QuadNextTouchId hands out ids that no live touch holds.
 */
#include <bit>
#include <cstring>

#include "engine/camera_geometry.h"
#include "quad_internal.h"
#include "win/time.h"

namespace quad {

// Function-local static, built on the first call, so every caller shares the same cameraDistance,
// params and state.
Globals& G() {
  static Globals globals;
  return globals;
}

}  // namespace quad

using quad::G;

void QuadTrackerSetState(void* buffer) {
  // Only the pointer is stored; the buffer must hold at least sizeof(QuadTrackerState) and stay
  // valid while any tracker call can run.
  G().state = static_cast<QuadTrackerState*>(buffer);
}

void QuadTrackerSetGeometry(std::uint16_t cameraDistance, const CalcParams* params) {
  G().cameraDistance = static_cast<float>(cameraDistance);
  G().params = params;
}

void QuadTrackerReset() {
  if (G().state == nullptr) return;
  // Zeroing clears current, previous, selected and idCounter together, so the next solve starts
  // with no live or previous touches.
  std::memset(static_cast<void*>(G().state), 0, sizeof(QuadTrackerState));
}

void QuadTrackerClear() {
  // With null inputs every camera takes 0 peaks, so the frame still rolls current into previous
  // and then leaves liveMask at 0.
  QuadSolveTouches(nullptr, nullptr, nullptr, nullptr);
}

int QuadSolveTouches(const std::uint16_t* counts, const PeakAngle (*lists)[kShadowSlots],
                     const CameraGeom* cameras, const CameraSide*) {
  if (G().state == nullptr) return 1;
  QuadTrackerState& s = *G().state;
  // The millisecond clock is cut to 32 bits; the unsigned subtraction below still gives the right
  // age across a wrap.
  const auto now = static_cast<std::uint32_t>(RuntimeClockMs());
  s.previousSelected = s.selected;
  s.previousLiveMask = s.current.liveMask;
  if (s.current.liveMask != 0) {
    s.previous = s.current;
  } else if (s.previous.liveMask != 0 && now - s.previous.time > 3000u) {
    s.previous.liveMask = 0;
  }
  s.current.time = now;

  bool everyCamera = true;
  for (int c = 0; c < kCameraSlots; ++c) {
    const int n = counts != nullptr && lists != nullptr ? counts[c] : 0;
    // More shadows than a camera can tell apart means its view is not usable this frame.
    const int taken = n == 0 || n > kShadowSlots ? 0 : (n < 4 ? n : 4);
    for (int j = 0; j < 4; ++j) {
      DualTrackedShadow& t = s.selected.shadows[c][j];
      // Every slot is reset first, so entries beyond `taken` never keep last frame's peaks.
      t = {};
      if (j < taken)
        t.shadow = {lists[c][j].angin, lists[c][j].angout, lists[c][j].partial_flg, lists[c][j].peak};
    }
    s.selected.counts[c] = static_cast<std::uint8_t>(taken);
    s.current.selectedCountsCopy[c] = static_cast<std::uint8_t>(taken);
    everyCamera = everyCamera && taken > 0;
  }
  // A touch needs every camera to see at least one peak; otherwise no touch is live this frame.
  if (!everyCamera || cameras == nullptr) {
    s.current.liveMask = 0;
    return 1;
  }
  quad::ChooseAndWriteTouches(cameras);

  // The live touches move down to the lowest slots, in slot order.
  QuadTouch packed[kTouchSlots] = {};
  int live = 0;
  for (int i = 0; i < kTouchSlots; ++i) {
    if ((s.current.liveMask & (1u << i)) != 0) packed[live++] = s.current.touch[i];
  }
  std::memcpy(static_cast<void*>(s.current.touch), packed, sizeof(packed));
  // Example: liveMask 0b1010 copies slots 1 and 3 into slots 0 and 1, so live is 2 and the mask
  // becomes 0b11.
  s.current.liveMask = static_cast<std::uint16_t>((1u << live) - 1);
  return 1;
}

int QuadGetTouchCount() {
  if (G().state == nullptr) return 0;
  return std::popcount(static_cast<unsigned>(G().state->current.liveMask));
}

int QuadGetTouch(std::uint32_t slot, std::uint16_t flags, TouchCoord* out, std::uint8_t* id,
                 QuadCorner* corners) {
  if (G().state == nullptr || slot >= kTouchSlots) return 0;
  const QuadTrackerState& s = *G().state;
  // Slots are read only through liveMask, so a stale touch in an unset slot is never returned.
  if ((s.current.liveMask & (1u << slot)) == 0) return 0;
  const QuadTouch& t = s.current.touch[slot];
  // A far edge beyond 65535 (a large vertical ratio) or a crossing outside the screen must not
  // wrap to the opposite end of the coordinate range.
  const std::int32_t x = t.x < -32768 ? -32768 : (t.x > 32767 ? 32767 : t.x);
  const std::int32_t y = t.y < 0 ? 0 : (t.y > 65535 ? 65535 : t.y);
  // Mirroring happens when exactly one of flag bits 0 and 3 is set: flags 1 or 8 mirror, while 0
  // or 9 do not.
  const bool mirror = (flags & 9) == 1 || (flags & 9) == 8;
  out->xc = static_cast<std::int16_t>(mirror ? -x : x);
  out->yc = static_cast<std::uint16_t>(y);
  const bool swap = (flags & 1) != 0;
  // Flag bit 0 also swaps which stored size is reported as the left width and which as the right.
  out->wdl = swap ? t.size[0] : t.size[1];
  out->wdr = swap ? t.size[1] : t.size[0];
  if (id != nullptr) *id = t.id;
  if (corners != nullptr) std::memcpy(corners, t.corner, sizeof(t.corner));
  return 1;
}

std::uint8_t QuadNextTouchId() {
  QuadTrackerState& s = *G().state;
  bool taken = true;
  // The counter keeps moving until it lands on a value that no live touch uses as its id.
  while (taken) {
    ++s.idCounter;
    taken = false;
    for (int i = 0; i < kTouchSlots; ++i) {
      if ((s.current.liveMask & (1u << i)) != 0 && s.current.touch[i].id == s.idCounter) taken = true;
    }
  }
  return s.idCounter;
}

const QuadTrackerState* QuadTrackerStateView() {
  return G().state;
}
