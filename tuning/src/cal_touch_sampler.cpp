/*
 * Collects the touch coordinates for one calibration mark and decides when a touch has been held
 * still long enough to take. A run starts only at a sample outside the box of every accepted
 * point; each later sample must come within kMaxGapMs of the previous one and stay within
 * kTolerance of both the first and the previous sample, or the run is dropped and waiting starts
 * again. Samples go into a ring of kCapacity slots, and the average is taken over the slots
 * filled. Accepted points are kept, up to kHistoryLimit, so the next mark cannot start at one
 * already taken.
 */
#include "tuning/cal_touch_sampler.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "win/time.h"

namespace {

constexpr UINT kMaxGapMs = 300;
constexpr UINT kSteadySpanMs = 500;
constexpr INT_PTR kHistoryLimit = 100;

// Halves round away from zero.
LONG RoundedMean(std::int64_t sum, int n) {
  // E.g. sum 7, n 2: (7 + 1) / 2 = 4; sum -7: (-7 - 1) / 2 = -4.
  const std::int64_t half = n / 2;
  return static_cast<LONG>(sum >= 0 ? (sum + half) / n : (sum - half) / n);
}

}  // namespace

CCalTouchSampler::CCalTouchSampler() = default;

CCalTouchSampler::~CCalTouchSampler() = default;

void CCalTouchSampler::Reset() {
  m_writePos = 0;
  m_count = 0;
  m_waiting = 1;
}

void CCalTouchSampler::Store(POINT p) {
  m_ring[m_writePos] = p;
  // m_count keeps rising past kCapacity while the write position wraps, so the oldest samples are
  // overwritten.
  if (++m_writePos >= kCapacity) m_writePos = 0;
  ++m_count;
}

void CCalTouchSampler::AddSample(POINT p) {
  if (m_waiting) {
    // While waiting, samples near an accepted point are dropped without starting a run.
    if (!IsAwayFromAccepted(p)) return;
    Store(p);
    m_first = m_last = p;
    m_firstTime = m_lastTime = timeGetTime();
    m_waiting = 0;
    return;
  }
  UINT now = 0;
  if (!Continues(p, &now)) {
    Reset();
    return;
  }
  Store(p);
  m_last = p;
  m_lastTime = now;
}

void CCalTouchSampler::AddSample16(short x, unsigned short y) {
  AddSample(POINT{x, y});
}

int CCalTouchSampler::IsStable(UINT* span) {
  // Stable needs two samples and either a full ring or a span longer than kSteadySpanMs; the
  // unsigned difference stays right across a timeGetTime wrap.
  if (m_count < 2) return 0;
  const UINT length = m_lastTime - m_firstTime;
  if (m_count < kCapacity && length <= kSteadySpanMs) return 0;
  if (span) *span = length;
  return 1;
}

int CCalTouchSampler::GetAverage(POINT* out) {
  if (!IsStable(nullptr)) return 0;
  // After Reset writing starts at slot 0, so with fewer than kCapacity samples slots 0..n-1 are
  // the filled ones; a full ring averages the newest kCapacity.
  const int n = std::min(kCapacity, m_count);
  std::int64_t sumX = 0, sumY = 0;
  for (int i = 0; i < n; ++i) {
    sumX += m_ring[i].x;
    sumY += m_ring[i].y;
  }
  out->x = RoundedMean(sumX, n);
  out->y = RoundedMean(sumY, n);
  return 1;
}

int CCalTouchSampler::GetAverage16(POINTDEV* out) {
  POINT average{};
  if (!GetAverage(&average)) return 0;
  // Narrowed to the device's 16-bit signed x and unsigned y.
  out->x = static_cast<std::int16_t>(average.x);
  out->y = static_cast<std::uint16_t>(average.y);
  return 1;
}

void CCalTouchSampler::AddAccepted(POINT p) {
  if (m_accepted.GetSize() >= kHistoryLimit)
    m_accepted.RemoveAt(0, m_accepted.GetSize() - (kHistoryLimit - 1));
  m_accepted.Add(p);
}

void CCalTouchSampler::AddAccepted16(short x, unsigned short y) {
  AddAccepted(POINT{x, y});
}

void CCalTouchSampler::RemoveLastAccepted() {
  if (!m_accepted.IsEmpty()) m_accepted.RemoveAt(m_accepted.GetUpperBound());
}

void CCalTouchSampler::ClearAccepted() {
  m_accepted.RemoveAll();
}

int CCalTouchSampler::IsAwayFromAccepted(POINT p) {
  for (INT_PTR i = m_accepted.GetUpperBound(); i >= 0; --i) {
    const POINT& h = m_accepted[i];
    // A square test: within kExclusion on both axes counts as the same point.
    if (std::labs(p.x - h.x) <= kExclusion && std::labs(p.y - h.y) <= kExclusion) return 0;
  }
  return 1;
}

int CCalTouchSampler::Continues(POINT p, UINT* now) {
  *now = timeGetTime();
  // Unsigned subtraction, so a timeGetTime wrap still gives the right gap.
  if (*now - m_lastTime > kMaxGapMs) return 0;
  if (std::labs(p.x - m_first.x) > kTolerance || std::labs(p.y - m_first.y) > kTolerance) return 0;
  return std::labs(p.x - m_last.x) <= kTolerance && std::labs(p.y - m_last.y) <= kTolerance;
}
