#pragma once

// Decides when a corner touch of the two-camera scope step has stayed still long enough: cameras R
// and L must keep seeing the same number of shadows, each deepest pixel within a pixel of where it
// first was, frame after frame with no gap of more than 600 ms.
#include "device/stop_watch.h"
#include "engine/calc_control.h"

class CTouchStableChecker {
 public:
  CTouchStableChecker();
  // Forgets the reference; the next record starts a new one.
  void Reset();
  // Milliseconds the touch has been still beyond 300 ms (and for at least 7 records), else 0.
  int Feed(const ShadowSnapshot& record);

 private:
  bool MatchesReference(const ShadowSnapshot& record) const;

  ShadowSnapshot m_reference{};
  CStopWatch m_sinceFirst;
  CStopWatch m_sinceLast;
  int m_samples = 0;
  int m_minStableMs = 300;
  int m_minSamples = 7;
  short m_tolerance = 2;
};
