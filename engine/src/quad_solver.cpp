#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

#include "engine/fixed_math.h"
#include "quad_internal.h"

namespace quad {

namespace {

constexpr int kMaxCombinations = 200;

// Shadow j of camera c as one bit of a 16-bit mask.
std::uint16_t ShadowBit(int camera, int shadow) {
  return static_cast<std::uint16_t>(1u << (4 * camera + shadow));
}

std::uint16_t CoverOf(const QuadCandidate& c) {
  std::uint16_t mask = 0;
  for (int cam = 0; cam < kCameraSlots; ++cam) {
    if (c.shadow[cam] != 0) mask |= ShadowBit(cam, c.shadow[cam] - 1);
  }
  return mask;
}

// Shadows still to cover per camera must not outnumber the picks left: a candidate uses one
// shadow of each camera. The four cameras' counts are taken at once, each in its own 4 bits.
bool TooManyPerCamera(std::uint16_t need, int picks) {
  unsigned counts = need;
  counts -= (counts >> 1) & 0x5555u;
  counts = (counts & 0x3333u) + ((counts >> 2) & 0x3333u);
  for (int cam = 0; cam < kCameraSlots; ++cam) {
    if (static_cast<int>((counts >> (4 * cam)) & 0xF) > picks) return true;
  }
  return false;
}

struct Search {
  const std::uint16_t* covers;
  const std::uint16_t* reachable;  // union of covers from a position to the end
  int restCount;
  int size;
  std::uint16_t uncovered;
  std::uint8_t (*out)[kTouchSlots];
  int capacity;
  int found;
  std::uint8_t path[kTouchSlots];

  // Visits the combinations in lexicographic order and skips every branch that can no longer
  // cover what is left, so the order and the first `capacity` results are those of the full
  // enumeration.
  void Visit(int depth, int from, std::uint16_t covered) {
    if (found >= capacity) return;
    const std::uint16_t need = uncovered & static_cast<std::uint16_t>(~covered);
    if (depth == size) {
      if (need == 0) {
        std::copy(path, path + size, out[found]);
        ++found;
      }
      return;
    }
    const int picks = size - depth;
    if (TooManyPerCamera(need, picks)) return;
    for (int p = from; p + picks <= restCount && found < capacity; ++p) {
      if ((need & static_cast<std::uint16_t>(~reachable[p])) != 0) return;
      path[depth] = static_cast<std::uint8_t>(p);
      Visit(depth + 1, p + 1, static_cast<std::uint16_t>(covered | covers[p]));
    }
  }
};

std::int64_t Distance(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by) {
  // Candidates and predictions may lie anywhere; their differences wrap as on the sensor.
  const float dx = static_cast<float>(WrapSub(ax, bx));
  const float dy = static_cast<float>(WrapSub(ay, by));
  return static_cast<std::int64_t>(std::sqrt(dx * dx + dy * dy));
}

// Ordered choices of `picks` distinct items out of `items`, in lexicographic order; keeps the
// cheapest (the first of equal ones) when it costs less than `best` already does. Costs are never
// negative, so a partial choice that already costs as much can be left at once.
struct Assignment {
  std::int64_t cost = LLONG_MAX;
  int choice[kTouchSlots] = {};
};

template <typename Cost>
void BestOrderedChoice(int items, int picks, Cost cost, Assignment& best) {
  int choice[kTouchSlots] = {};
  bool used[kTouchSlots] = {};
  auto visit = [&](auto&& self, int depth, std::int64_t sum) -> void {
    if (sum >= best.cost) return;
    if (depth == picks) {
      best.cost = sum;
      std::copy(choice, choice + picks, best.choice);
      return;
    }
    for (int i = 0; i < items; ++i) {
      if (used[i]) continue;
      used[i] = true;
      choice[depth] = i;
      self(self, depth + 1, sum + cost(depth, i));
      used[i] = false;
    }
  };
  visit(visit, 0, 0);
}

}  // namespace

int FindCoveringCombinations(const std::uint16_t* covers, int restCount, int size, std::uint16_t uncovered,
                             std::uint8_t (*out)[kTouchSlots], int capacity) {
  if (size > restCount || size > kTouchSlots) return 0;
  std::uint16_t reachable[kQuadMaxCandidates + 1] = {};
  for (int p = restCount - 1; p >= 0; --p)
    reachable[p] = static_cast<std::uint16_t>(reachable[p + 1] | covers[p]);
  Search search{covers, reachable, restCount, size, uncovered, out, capacity, 0, {}};
  if (size == 0) {
    if (uncovered == 0) search.found = 1;
    return search.found;
  }
  search.Visit(0, 0, 0);
  return search.found;
}

void ChooseAndWriteTouches(const CameraGeom* cameras) {
  QuadTrackerState& s = *G().state;
  const QuadSelection& sel = s.selected;

  QuadCandidate tables[2][kQuadMaxCandidates];
  QuadCandidate* list = tables[0];
  const int count = BuildQuadCandidates(cameras, sel, tables[0], tables[1], kQuadMaxCandidates, &list);

  QuadCandidateResult results[kQuadMaxCandidates] = {};
  std::uint16_t covers[kQuadMaxCandidates] = {};
  for (int i = 0; i < count; ++i) {
    PolygonCentroidSize(list[i], cameras, sel.shadows, results[i]);
    list[i].uniqueMask = 0;
    list[i].uniqueCount = 0;
    covers[i] = CoverOf(list[i]);
  }
  for (int cam = 0; cam < kCameraSlots; ++cam) {
    for (int m = 0; m < sel.counts[cam]; ++m) {
      int users = 0;
      int user = 0;
      for (int i = 0; i < count; ++i) {
        if (list[i].shadow[cam] == m + 1) ++users, user = i;
      }
      if (users == 1) {
        list[user].uniqueMask = static_cast<std::uint8_t>(list[user].uniqueMask | (1u << cam));
        ++list[user].uniqueCount;
      }
    }
  }

  int sure[kQuadMaxCandidates];
  int sureCount = 0;
  for (int u = 4; u >= 1; --u) {
    for (int i = 0; i < count; ++i) {
      if (list[i].uniqueCount == u) sure[sureCount++] = i;
    }
  }
  int rest[kQuadMaxCandidates];
  std::uint16_t restCovers[kQuadMaxCandidates];
  int restCount = 0;
  for (int i = 0; i < count && sureCount + restCount + 1 < kQuadMaxCandidates; ++i) {
    if (list[i].uniqueCount == 0) restCovers[restCount] = covers[i], rest[restCount++] = i;
  }

  std::uint16_t all = 0;
  int most = 0;
  for (int cam = 0; cam < kCameraSlots; ++cam) {
    for (int m = 0; m < sel.counts[cam]; ++m) all |= ShadowBit(cam, m);
    most = std::max<int>(most, sel.counts[cam]);
  }
  std::uint16_t coveredBySure = 0;
  for (int i = 0; i < sureCount; ++i) coveredBySure |= covers[sure[i]];
  const std::uint16_t uncovered = all & static_cast<std::uint16_t>(~coveredBySure);
  const int k0 = std::min(sureCount, 4);

  std::uint8_t combos[kMaxCombinations][kTouchSlots] = {};
  int comboCount = 1;  // one empty combination unless a search finds some
  int comboSize = 0;
  auto search = [&](int target) {
    for (int x = target - k0; x > 0; --x) {
      const int found =
          FindCoveringCombinations(restCovers, restCount, x, uncovered, combos, kMaxCombinations);
      if (found > 0) {
        comboCount = found;
        comboSize = x;
        return;
      }
    }
  };

  const int e = std::popcount(static_cast<unsigned>(s.previousLiveMask));
  const QuadTouch* prev = s.previous.touch;
  s.current.liveMask = 0;
  QuadTouch* slots = s.current.touch;
  auto place = [&](int slot, int candidate) {
    QuadTouch& t = slots[slot];
    t = {};
    t.x = results[candidate].x;
    t.y = results[candidate].y;
    std::copy(results[candidate].size, results[candidate].size + kCameraSlots, t.size);
    s.current.liveMask = static_cast<std::uint16_t>(s.current.liveMask | (1u << slot));
  };

  if (e > 0) {
    if ((k0 < most || k0 < e) && k0 < count) search(std::min(std::max(most, e), count));
    std::int32_t px[kTouchSlots];
    std::int32_t py[kTouchSlots];
    for (int p = 0; p < e; ++p)
      px[p] = WrapAdd(prev[p].x, prev[p].dx), py[p] = WrapAdd(prev[p].y, prev[p].dy);
    // Each candidate's distance to each prediction, once: the assignments below visit them again
    // for every one of up to 200 combinations.
    std::int64_t distance[kQuadMaxCandidates][kTouchSlots];
    for (int i = 0; i < count; ++i)
      for (int p = 0; p < e; ++p) distance[i][p] = Distance(results[i].x, results[i].y, px[p], py[p]);

    Assignment best;
    int bestCombo = 0;
    int members[kTouchSlots];
    auto membersOf = [&](int combo) {
      for (int i = 0; i < k0; ++i) members[i] = sure[i];
      for (int i = 0; i < comboSize; ++i) members[k0 + i] = rest[combos[combo][i]];
      return k0 + comboSize;
    };
    for (int combo = 0; combo < comboCount; ++combo) {
      const int h = membersOf(combo);
      // Only a combination that costs less than the best so far can win. Whatever the order,
      // each pair costs at least its side's nearest distance, so a combination whose nearest
      // distances already add up to the best is passed over; the others search from that bound,
      // and what they find below it is still their own first cheapest assignment.
      std::int64_t least = 0;
      for (int i = 0; i < std::min(h, e); ++i) {
        std::int64_t nearest = LLONG_MAX;
        for (int j = 0; j < std::max(h, e); ++j)
          nearest = std::min(nearest, h < e ? distance[members[i]][j] : distance[members[j]][i]);
        least += nearest;
      }
      if (least >= best.cost) continue;
      Assignment a;
      a.cost = best.cost;
      if (h < e) {
        BestOrderedChoice(
            e, h, [&](int m, int p) { return distance[members[m]][p]; }, a);
      } else {
        BestOrderedChoice(
            h, e, [&](int p, int m) { return distance[members[m]][p]; }, a);
      }
      if (a.cost < best.cost) best = a, bestCombo = combo;
    }
    const int h = membersOf(bestCombo);
    bool assigned[kTouchSlots] = {};
    const int pairs = std::min(h, e);
    for (int i = 0; i < pairs; ++i) {
      const int m = h < e ? i : best.choice[i];
      const int p = h < e ? best.choice[i] : i;
      assigned[m] = true;
      place(p, members[m]);
      slots[p].id = prev[p].id;
      slots[p].dx = WrapSub(slots[p].x, prev[p].x);
      slots[p].dy = WrapSub(slots[p].y, prev[p].y);
    }
    for (int m = 0; m < h; ++m) {
      if (assigned[m]) continue;
      int slot = 0;
      while ((s.current.liveMask & (1u << slot)) != 0) ++slot;
      const std::uint8_t id = QuadNextTouchId();
      place(slot, members[m]);
      slots[slot].id = id;
    }
    return;
  }

  if (k0 < most && k0 < count) search(std::min(most, count));
  int chosen[kTouchSlots];
  int n = 0;
  for (int i = 0; i < k0; ++i) chosen[n++] = sure[i];
  for (int i = 0; i < comboSize && n < kTouchSlots; ++i) chosen[n++] = rest[combos[0][i]];
  for (int i = 0; i < n; ++i) {
    const std::uint8_t id = QuadNextTouchId();
    place(i, chosen[i]);
    slots[i].id = id;
  }
}

}  // namespace quad
