#pragma once

// Millisecond and performance-counter timing. Durations in the device layer and the windows are
// measured with CStopWatch on timeGetTime, so they wrap with the 32-bit counter like it does.
#include "win/types.h"

class CStopWatch {
 public:
  CStopWatch() { Restart(); }

  // Milliseconds since the last restart, modulo 2^32.
  DWORD Elapsed() const;
  // 1 and a restart once ms have passed; otherwise 0 and the milliseconds still to go.
  int HasElapsed(DWORD ms, DWORD* remaining = nullptr);
  void Restart(DWORD* now = nullptr);

 private:
  DWORD start_ = 0;
};

class CHiResTimer {
 public:
  // Units of Elapsed: anything outside 0..2 means milliseconds.
  enum Unit { kMicroseconds = 0, kTenMicroseconds = 1, kHundredMicroseconds = 2, kMilliseconds = 3 };

  CHiResTimer();

  void Start();
  LONGLONG Elapsed(int unit) const;

 private:
  LARGE_INTEGER frequency_{};
  LARGE_INTEGER start_{};
};
