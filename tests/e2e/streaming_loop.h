#pragma once

// Running the program's loop while a sensor streams. The testkit's loops wait for idle, which a
// streaming device never is (each poll waits for the next frame, so the 10 ms poll timer is due
// again when it returns): this loop checks the condition as time moves on and ends at the
// deadline. It checks once per moment only, so a condition that repaints (reading a list) does
// not keep the moment alive.
#include <algorithm>
#include <functional>

#include "plat/clock.h"
#include "win/messages.h"

namespace e2e {

inline bool RunStreamingUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  auto& clock = plat::clock();
  const plat::Clock::Micros deadline = clock.now() + plat::millis(timeoutMs);
  plat::Clock::Micros checked = clock.now();
  if (condition()) return true;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      if (clock.now() == checked) continue;
      checked = clock.now();
      if (condition()) return true;
      if (checked >= deadline) return false;
    }
    const plat::Clock::Micros now = clock.now();
    if (now >= deadline) return condition();
    clock.idleUntil(deadline);
    if (clock.now() == now) clock.advance(std::min<plat::Clock::Micros>(plat::millis(1), deadline - now));
  }
}

}  // namespace e2e
