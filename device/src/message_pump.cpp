#include "device/message_pump.h"

#include "device/stop_watch.h"
#include "plat/clock.h"
#include "plat/message_queue.h"
#include "win/messages.h"

namespace {

bool dispatchOne() {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

// Sleeps until a message waits (a timer falls due, input or a sensor frame arrives) or ms have
// passed, then dispatches one when there is one.
void dispatchNext(unsigned int ms) {
  if (plat::waitForMessageUntil(plat::clock().now() + plat::millis(ms))) dispatchOne();
}

}  // namespace

void PumpMessages(int maxCount) {
  if (maxCount <= 0) maxCount = 1;
  while (maxCount > 0 && dispatchOne()) --maxCount;
}

int WaitPumping(unsigned int ms) {
  CStopWatch watch;
  DWORD remaining = ms;
  do {
    dispatchNext(remaining);
  } while (!watch.HasElapsed(ms, &remaining));
  return 1;
}

void PumpNextMessage(const CStopWatch& watch, unsigned int limitMs) {
  const DWORD elapsed = watch.Elapsed();
  dispatchNext(elapsed < limitMs ? limitMs - elapsed : 0);
}
