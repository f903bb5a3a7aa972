#pragma once

// Decides when a finger resting on a calibration mark is steady and gives its averaged position.
// A run of samples starts only away from every mark already taken, so a finger still resting on
// the previous mark does not start a new sample; it ends when a sample comes too late or moves
// too far from the first or the last sample of the run.
#include <array>

#include "tuning/point_dev.h"
#include "win/collections.h"
#include "win/types.h"

class CCalTouchSampler {
 public:
  CCalTouchSampler();
  ~CCalTouchSampler();
  CCalTouchSampler(const CCalTouchSampler&) = delete;
  CCalTouchSampler& operator=(const CCalTouchSampler&) = delete;

  void Reset();
  void AddSample(POINT p);
  void AddSample16(short x, unsigned short y);

  // Steady once ten samples came or the run spans more than 500 ms; span gets last - first time.
  int IsStable(UINT* span);
  // The mean of the last min(count, 10) samples, halves rounded away from zero; 0 unless stable.
  int GetAverage(POINT* out);
  int GetAverage16(POINTDEV* out);

  void AddAccepted(POINT p);
  void AddAccepted16(short x, unsigned short y);
  void RemoveLastAccepted();
  void ClearAccepted();

  int IsAwayFromAccepted(POINT p);
  int Continues(POINT p, UINT* now);

 private:
  void Store(POINT p);

  static constexpr int kCapacity = 10;
  static constexpr int kTolerance = 50;   // per axis, against the run's first and last sample
  static constexpr int kExclusion = 800;  // per axis, around every accepted mark

  std::array<POINT, kCapacity> m_ring{};
  int m_writePos = 0;
  int m_count = 0;
  int m_waiting = 1;
  POINT m_first{};
  POINT m_last{};
  UINT m_firstTime = 0;
  UINT m_lastTime = 0;
  CArray<POINT, POINT> m_accepted;
};
