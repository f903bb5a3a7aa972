#include "device/message_pump.h"

#include "device/stop_watch.h"
#include "win/messages.h"

namespace {

bool dispatchOne() {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

}  // namespace

void PumpMessages(int maxCount) {
  if (maxCount <= 0) maxCount = 1;
  while (maxCount > 0 && dispatchOne()) --maxCount;
}

int WaitPumping(unsigned int ms) {
  CStopWatch watch;
  // An empty look at the queue lets the clock move on (on the virtual clock up to the next due
  // timer or sensor event), so the wait also ends in tests.
  do {
    dispatchOne();
  } while (!watch.HasElapsed(ms));
  return 1;
}
