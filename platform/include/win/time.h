#pragma once

// Time as the programs read it. Every function here reads the one platform clock, so tests on
// the virtual clock see the same time through all of them.
#include "win/types.h"

// Milliseconds since the time line started, as an unsigned 32-bit counter that wraps.
DWORD timeGetTime();
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// The run-time library's processor clock as the Windows run-time defines it: wall-clock
// milliseconds since the process started (CLOCKS_PER_SEC is 1000 there).
long RuntimeClockMs();
// The local date and time; on the virtual clock a settable base plus the virtual time.
void GetLocalTime(SYSTEMTIME* time);
// Sleeps on the clock (virtual: moves it forward). Dispatches no messages.
void Sleep(DWORD milliseconds);
BOOL SwitchToThread();

namespace plat {
// Virtual clock only: the local date and time that corresponds to virtual time zero.
void setVirtualLocalTimeBase(const SYSTEMTIME& base);
}  // namespace plat
