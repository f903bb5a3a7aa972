#include "sleep_painting.h"

#include <QCoreApplication>
#include <algorithm>

#include "plat/compose.h"
#include "plat/presenter.h"

namespace plat {
namespace {

// How often the windows are looked at while the UI thread sleeps: often enough that a window
// uncovered or changed shows again at once, rarely enough that the many short sleeps of the HID
// pacing cost nothing.
constexpr Clock::Micros kFrame = millis(40);

// Kept across sleeps, so that a run of short sleeps paints once a frame, not once a sleep.
Clock::Micros lastLook = 0;
bool looking = false;

void lookAtWindows() {
  looking = true;
  paintPendingWindows();
  syncPresenter();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  looking = false;
}

}  // namespace

void sleepPainting(Clock::Micros deadline) {
  auto& c = clock();
  if (looking) {
    // A paint handler that sleeps itself only sleeps.
    const Clock::Micros now = c.now();
    if (deadline > now) c.sleep(deadline - now);
    return;
  }
  for (;;) {
    Clock::Micros now = c.now();
    if (lastLook == 0 || now - lastLook >= kFrame) {
      lookAtWindows();
      lastLook = now = c.now();
    }
    if (now >= deadline) return;
    c.sleep(std::min(deadline, lastLook + kFrame) - now);
  }
}

}  // namespace plat
