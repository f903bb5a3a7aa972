/*
 * Decides when a stream of shadow snapshots has held still long enough. The first record fed
 * becomes the reference and starts both timers. Each later record must arrive within kMaxGapMs of
 * the one before and match the reference on cameras 0 and 1, or the count restarts. Feed returns
 * the milliseconds beyond m_minStableMs once enough samples and time have passed, and 0 otherwise.
 */
#include "tuning/touch_stable_checker.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A gap longer than this between usable records starts the stability time again.
constexpr DWORD kMaxGapMs = 600;
// Only the two cameras of the camera edge judge the touch.
constexpr int kJudgingCameras = 2;

}  // namespace

CTouchStableChecker::CTouchStableChecker() = default;

void CTouchStableChecker::Reset() {
  m_samples = 0;
}

bool CTouchStableChecker::MatchesReference(const ShadowSnapshot& record) const {
  for (int camera = 0; camera < kJudgingCameras; ++camera) {
    if (record.count[camera] != m_reference.count[camera]) return false;
    // Capping at kShadowSlots keeps a larger count from indexing past the shadow arrays.
    const int shadows = std::min<int>(record.count[camera], kShadowSlots);
    for (int i = 0; i < shadows; ++i)
      if (std::abs(record.shadows[camera][i].pp - m_reference.shadows[camera][i].pp) >= m_tolerance)
        return false;
  }
  return true;
}

int CTouchStableChecker::Feed(const ShadowSnapshot& record) {
  if (m_samples == 0) {
    m_reference = record;
    m_sinceFirst.Restart();
    m_sinceLast.Restart();
    m_samples = 1;
    return 0;
  }
  // After a gap this record is dropped, not taken as the reference; the next one becomes it.
  if (m_sinceLast.Elapsed() > kMaxGapMs) {
    Reset();
    return 0;
  }
  m_sinceLast.Restart();
  if (!MatchesReference(record)) {
    Reset();
    return 0;
  }
  ++m_samples;
  const int stable = static_cast<int>(m_sinceFirst.Elapsed());
  // With a minimum of 500 ms and 620 ms elapsed, Feed returns 120.
  if (m_samples < m_minSamples || stable <= m_minStableMs) return 0;
  return stable - m_minStableMs;
}
