/*
 * Records each Beep call with its frequency, duration and clock time under a mutex, then sleeps on
 * the platform clock. The log can be read or cleared later.
 */
#include <mutex>

#include "plat/beeps.h"
#include "win/sound.h"

namespace {
std::mutex gMutex;
std::vector<plat::BeepRecord> gBeeps;
}  // namespace

namespace plat {

std::vector<BeepRecord> recordedBeeps() {
  std::lock_guard lock(gMutex);
  return gBeeps;
}

void clearRecordedBeeps() {
  std::lock_guard lock(gMutex);
  gBeeps.clear();
}

}  // namespace plat

BOOL Beep(DWORD frequency, DWORD durationMs) {
  {
    std::lock_guard lock(gMutex);
    gBeeps.push_back({frequency, durationMs, plat::clock().now()});
  }
  plat::clock().sleep(plat::millis(durationMs));
  return TRUE;
}
