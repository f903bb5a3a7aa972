/*
 * Tracks shadows reported by two sensors (a left and a right list) from frame to frame, and keeps
 * the touch state built from them. DualSolveTouches is the per-frame entry point. It moves this
 * frame's counts and tracked shadows into the previous slots and ages out stale touch records. It
 * then calls DualTrackShadows for each side, which matches new shadows to old ones by angle cost
 * using small code tables, and hands over to SolveTrackedCase when both sides see something. All
 * state lives in a caller buffer reached through G(), so DualTrackerSetState must come before any
 * other call that reads it.
 */
#include <algorithm>
#include <cstring>

#include "dual_internal.h"
#include "engine/fixed_math.h"
#include "win/time.h"

namespace dual {

// One function-local static shared by every caller; its state pointer stays unset until
// DualTrackerSetState runs.
Globals& G() {
  static Globals globals;
  return globals;
}

void WriteTouch(DualTouch& touch, int caseCode, const DualTouchPoint& point, const DualShadow& left,
                const DualShadow& right) {
  touch.caseCode = caseCode;
  touch.point = point;
  touch.left = left;
  touch.right = right;
}

void StartNewTouch(DualTouch& touch) {
  touch.id = DualNextTouchId();
  touch.dx = 0;
  touch.dy = 0;
}

// Valid only after DualSolveTouches has copied countL/countR into the previous fields and
// recounted them.
bool TrackedCountsUnchanged() {
  const DualTrackerState& s = *G().state;
  return s.countL == s.previousCountL && s.countR == s.previousCountR;
}

// Velocity is measured only when the counts, the case code and the caller's steadiness flag all
// hold, so a change of case carries the old velocity instead of a jump. Example: previous point
// (100,50), now (104,48), giving dx 4 and dy -2.
void ContinueTouch(DualTouch& touch, const DualTouch& previous, bool extraSteady) {
  touch.id = previous.id;
  if (TrackedCountsUnchanged() && touch.caseCode == previous.caseCode && extraSteady) {
    touch.dx = touch.point.x - previous.point.x;
    touch.dy = touch.point.y - previous.point.y;
  } else {
    touch.dx = previous.dx;
    touch.dy = previous.dy;
  }
}

int PreviousTouchCount() {
  // Bits 0 and 1 each mark one touch slot, so state 3 counts 2 and state 2 counts 1.
  const std::uint16_t state = G().state->previous.touchState;
  return (state & 1) + ((state >> 1) & 1);
}

}  // namespace dual

using dual::G;

void DualTrackerSetState(void* buffer) {
  G().state = static_cast<DualTrackerState*>(buffer);
}

void DualTrackerSetGeometry(std::uint16_t cameraDistance, const CalcParams* params) {
  G().cameraDistance = static_cast<float>(cameraDistance);
  // Only the pointer is stored, so the params must outlive later use.
  G().params = params;
}

void DualTrackerReset() {
  DualTrackerState& s = *G().state;
  // Requires the state buffer to be set; everything is zeroed before the two non-zero defaults are
  // written.
  std::memset(&s, 0, sizeof(s));
  s.ageSetting = 3;
  s.distanceLimit = 65535;
}

void DualTrackerClear() {
  // A frame with no shadows: both counts drop to 0 and touchState clears, but the previous touches
  // still rotate as in any frame.
  DualSolveTouches(0, 0, nullptr, nullptr);
}

const DualTrackerState* DualTrackerStateView() {
  return G().state;
}

std::int32_t AngleCost(std::int32_t a, std::int32_t b) {
  // The difference wraps to 32 bits as on the sensor, so its square always fits.
  const std::int64_t d = WrapSub(a, b);
  // Dividing the squared difference by 2^22 means a difference of 2048 costs 1 and one of 4096
  // costs 4.
  return static_cast<std::int32_t>((d * d) >> 22);
}

namespace {

std::uint8_t Older(std::uint8_t age) {
  // Saturates at 255 instead of wrapping to 0.
  return age == 255 ? age : static_cast<std::uint8_t>(age + 1);
}

void Track(DualTrackedShadow& out, const DualShadow& shadow, std::uint8_t age, std::uint8_t link, int index) {
  out.shadow = shadow;
  out.age = age;
  out.linkKind = link;
  out.sourceIndex = static_cast<std::uint8_t>(index);
}

// The first code of the table with the smallest summed cost.
template <typename Cost>
int BestCode(const std::uint16_t* table, int entries, Cost cost) {
  int best = table[0];
  std::int64_t bestCost = cost(table[0]);
  for (int e = 1; e < entries; ++e) {
    const std::int64_t c = cost(table[e]);
    if (c < bestCost) bestCost = c, best = table[e];
  }
  return best;
}

}  // namespace

int AssignOnePrev(const DualShadow& previous, const DualShadow* list, int count) {
  // Codes past the tenth are all 0x00 and cannot win, so they are not scored.
  static constexpr std::uint16_t kTable[] = {0x00, 0x10, 0x11, 0x20, 0x21, 0x22, 0x30, 0x31, 0x32, 0x33};
  // Each code packs two list indexes: the low nibble says which shadow matches the previous angin,
  // and the high nibble which matches its angout. Two shadows give 3 candidates, three give 6, and
  // four or more give 10.
  const int entries = std::min(count * (count + 1) / 2, 10);
  return BestCode(kTable, entries, [&](int c) {
    return static_cast<std::int64_t>(AngleCost(previous.angin, list[c & 15].angin)) +
           AngleCost(previous.angout, list[(c >> 4) & 15].angout);
  });
}

int AssignTwoPrevOneCur(const DualShadow* previous, const DualShadow& current) {
  // The low nibble picks which previous shadow's angin matches the single current one, and the
  // high nibble which previous angout does. 0x00 and 0x11 are whole matches; 0x10 means both
  // previous shadows meet in it.
  static constexpr std::uint16_t kTable[] = {0x00, 0x10, 0x11};
  return BestCode(kTable, 3, [&](int c) {
    return static_cast<std::int64_t>(AngleCost(previous[c & 15].angin, current.angin)) +
           AngleCost(previous[(c >> 4) & 15].angout, current.angout);
  });
}

int AssignTwoPrev(const DualShadow* previous, const DualShadow* list, int count) {
  // Nibbles from low to high: the list index for previous[0].angin, previous[0].angout,
  // previous[1].angin and previous[1].angout. Two current shadows allow only 0x1100, and three
  // allow the first five codes, whose indexes stay below 3.
  static constexpr std::uint16_t kTable[] = {0x1100, 0x2100, 0x2200, 0x2210, 0x2211, 0x3100, 0x3200, 0x3300,
                                             0x3210, 0x3310, 0x3320, 0x3211, 0x3311, 0x3321, 0x3322};
  // With five or six current shadows only the first four take part, as the table covers.
  const int entries = count <= 2 ? 1 : (count == 3 ? 5 : 15);
  return BestCode(kTable, entries, [&](int c) {
    return static_cast<std::int64_t>(AngleCost(previous[0].angin, list[c & 15].angin)) +
           AngleCost(previous[0].angout, list[(c >> 4) & 15].angout) +
           AngleCost(previous[1].angin, list[(c >> 8) & 15].angin) +
           AngleCost(previous[1].angout, list[(c >> 12) & 15].angout);
  });
}

int DualTrackShadows(std::uint32_t count, const DualShadow* list, DualTrackedShadow* tracked,
                     int previousCount, const DualTrackedShadow* previous) {
  // Returns how many tracked entries were written (0 to 2), and 0 for no shadows or more than six.
  // Link kinds: 0 is a plain match, 1 and 2 mean one previous shadow split across two, and 3 means
  // two previous shadows merged into one.
  if (count == 0 || count > 6) return 0;
  const int n = static_cast<int>(count);
  if (previousCount == 0) {
    // With no history, the first and last shadows both start fresh at age 0.
    Track(tracked[0], list[0], 0, 0, 0);
    if (n == 1) return 1;
    Track(tracked[1], list[n - 1], 0, 0, n - 1);
    return 2;
  }
  if (previousCount == 1) {
    const std::uint8_t age = Older(previous[0].age);
    if (n == 1) {
      Track(tracked[0], list[0], age, 0, 0);
      return 1;
    }
    const int c = AssignOnePrev(previous[0].shadow, list, n);
    // Both ends matched list[0], so it continues the old shadow and the last shadow starts new.
    if (c == 0x00) {
      Track(tracked[0], list[0], age, 0, 0);
      Track(tracked[1], list[n - 1], 0, 0, n - 1);
    } else if (c == 0x11 || c == 0x22 || c == 0x33) {
      // Both ends matched the same later shadow, which inherits the age while list[0] starts new.
      Track(tracked[0], list[0], 0, 0, 0);
      Track(tracked[1], list[c & 15], age, 0, c & 15);
    } else {
      // The ends matched different shadows, so both inherit the age and are linked as the two
      // halves of one split.
      const int i = c & 15;
      const int j = (c >> 4) & 15;
      Track(tracked[0], list[i], age, 1, i);
      Track(tracked[1], list[j], age, 2, j);
    }
    return 2;
  }
  // Any previousCount other than 0 or 1 is handled as two previous shadows.
  const DualShadow prevShadows[2] = {previous[0].shadow, previous[1].shadow};
  if (n == 1) {
    const int c = AssignTwoPrevOneCur(prevShadows, list[0]);
    if (c == 0x00) {
      Track(tracked[0], list[0], Older(previous[0].age), 0, 0);
    } else if (c == 0x11) {
      Track(tracked[0], list[0], Older(previous[1].age), 0, 0);
    } else {
      // A merge keeps the larger of the two ages unincremented and marks link 3.
      Track(tracked[0], list[0], std::max(previous[0].age, previous[1].age), 3, 0);
    }
    return 1;
  }
  int i = 0;
  int j = 1;
  // With exactly two shadows the order is kept. Otherwise previous[0] takes its angin match and
  // previous[1] its angout match; for example, 0x3210 gives i=0 and j=3.
  if (n > 2) {
    const int c = AssignTwoPrev(prevShadows, list, n);
    i = c & 15;
    j = (c >> 12) & 15;
  }
  Track(tracked[0], list[i], Older(previous[0].age), 0, i);
  Track(tracked[1], list[j], Older(previous[1].age), 0, j);
  return 2;
}

std::uint8_t DualNextTouchId() {
  DualTrackerState& s = *G().state;
  // Only active current slots are checked, and there are at most two of them, so the loop stops
  // within three increments.
  auto inUse = [&](std::uint8_t id) {
    for (int k = 0; k < 2; ++k) {
      if ((s.current.touchState >> k & 1) != 0 && s.current.touch[k].id == id) return true;
    }
    return false;
  };
  do {
    ++s.idCounter;
  } while (inUse(s.idCounter));
  return s.idCounter;
}

void PredictTouches(int count, DualTouchPoint* out, const DualTouch* touches) {
  // Each prediction is the last point moved by its stored velocity.
  for (int k = 0; k < count; ++k) {
    out[k] = touches[k].point;
    out[k].x += touches[k].dx;
    out[k].y += touches[k].dy;
  }
}

int DualSolveTouches(std::uint32_t countL, std::uint32_t countR, const DualShadow* listL,
                     const DualShadow* listR) {
  DualTrackerState& s = *G().state;
  const std::uint32_t now = static_cast<std::uint32_t>(RuntimeClockMs());
  // The snapshot must come before tracking, because DualTrackShadows reads the previous arrays
  // while writing the current ones.
  s.previousCountL = s.countL;
  s.previousCountR = s.countR;
  std::memcpy(s.previousTrackedL, s.trackedL, sizeof(s.trackedL));
  std::memcpy(s.previousTrackedR, s.trackedR, sizeof(s.trackedR));
  s.previousTouchState = s.current.touchState;
  // When the touch set changes from one non-empty state to another, the older record is kept as a
  // one-deep history. Unsigned subtraction keeps the 3000 ms tests correct across clock wrap.
  if (s.current.touchState != 0) {
    if (s.previous.touchState != 0 && s.previous.touchState != s.current.touchState) {
      s.historyCount = 1;
      s.history = s.previous;
    }
    s.previous = s.current;
  } else if (s.previous.touchState != 0 && now - s.previous.time > 3000u) {
    // The last touches are forgotten after three seconds without touches.
    s.previous.touchState = 0;
  }
  while (s.historyCount > 0 && now - s.history.time > 3000u) --s.historyCount;
  s.current.time = now;

  // A null list counts as zero shadows, which leaves that side's tracked count at 0.
  s.countL = DualTrackShadows(listL == nullptr ? 0 : countL, listL, s.trackedL, s.previousCountL,
                              s.previousTrackedL);
  s.current.trackedCountL = static_cast<std::uint8_t>(s.countL);
  s.countR = DualTrackShadows(listR == nullptr ? 0 : countR, listR, s.trackedR, s.previousCountR,
                              s.previousTrackedR);
  s.current.trackedCountR = static_cast<std::uint8_t>(s.countR);
  // If either side sees nothing, there are no touches and the solve is skipped.
  if (s.countL == 0 || s.countR == 0) {
    s.current.touchState = 0;
    return 1;
  }
  return dual::SolveTrackedCase();
}

int DualGetTouchCount() {
  const std::uint16_t state = G().state->current.touchState;
  if (state == 0) return 0;
  // Only state 3 holds both slots; any other non-zero value counts as one.
  return state == 3 ? 2 : 1;
}

int DualGetTouch(std::uint32_t index, std::uint16_t flags, TouchCoord* out, std::uint8_t* id,
                 std::int32_t* anglesL, std::int32_t* anglesR) {
  const DualTrackerState& s = *G().state;
  // Returns 0 for an index above 1 or an inactive slot; out must be non-null, while id and the
  // angle arrays are optional.
  if (index > 1 || (s.current.touchState >> index & 1) == 0) return 0;
  const DualTouch& t = s.current.touch[index];
  std::int16_t x = static_cast<std::int16_t>(t.point.x);
  // x is mirrored when exactly one of flag bits 1 and 8 is set. Flags 9 therefore keep x unchanged
  // but still swap the widths through bit 1.
  if ((flags & 9) == 1 || (flags & 9) == 8) x = static_cast<std::int16_t>(-x);
  out->xc = x;
  out->yc = static_cast<std::uint16_t>(t.point.y);
  out->wdl = (flags & 1) != 0 ? t.point.wR : t.point.wL;
  out->wdr = (flags & 1) != 0 ? t.point.wL : t.point.wR;
  if (id != nullptr) *id = t.id;
  if (anglesL != nullptr) anglesL[0] = t.left.angin, anglesL[1] = t.left.angout;
  if (anglesR != nullptr) anglesR[0] = t.right.angin, anglesR[1] = t.right.angout;
  return 1;
}
