/*
 * A millisecond stop watch built on timeGetTime, and a finer timer built on the performance
 * counter.
 */
#include "device/stop_watch.h"

#include "win/time.h"

DWORD CStopWatch::Elapsed() const {
  return timeGetTime() - start_;
}

int CStopWatch::HasElapsed(DWORD ms, DWORD* remaining) {
  const DWORD now = timeGetTime();
  if (now - start_ < ms) {
    // Unsigned arithmetic keeps the remainder right when the counter wrapped since the start.
    if (remaining) *remaining = ms - (now - start_);
    return 0;
  }
  // Success restarts the watch, so calling this repeatedly gives a tick every ms milliseconds.
  start_ = now;
  if (remaining) *remaining = 0;
  return 1;
}

void CStopWatch::Restart(DWORD* now) {
  start_ = timeGetTime();
  if (now) *now = start_;
}

CHiResTimer::CHiResTimer() {
  QueryPerformanceFrequency(&frequency_);
  Start();
}

void CHiResTimer::Start() {
  QueryPerformanceCounter(&start_);
}

LONGLONG CHiResTimer::Elapsed(int unit) const {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  LONGLONG scale = 1;
  switch (unit) {
    case kMicroseconds:
      scale = 1000;
      break;
    case kTenMicroseconds:
      scale = 100;
      break;
    case kHundredMicroseconds:
      scale = 10;
      break;
    default:
      break;
  }
  // A zero frequency gives 0 instead of dividing by zero.
  if (frequency_.QuadPart == 0) return 0;
  // Ticks are turned into milliseconds times scale. At 10 MHz, 25000 ticks give 2500 in
  // kMicroseconds and 250 in kTenMicroseconds; an unknown unit gives milliseconds.
  return (now.QuadPart - start_.QuadPart) * 1000 * scale / frequency_.QuadPart;
}
