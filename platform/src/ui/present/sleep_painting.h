#pragma once

// What a long Sleep of the UI thread does on the real clock while the presenter runs: the open
// sequence of a sensor sleeps and waits for HID transfers on the UI thread for seconds, and the
// windows must not stay blank meanwhile.
#include "plat/clock.h"

namespace plat {

// Sleeps until the deadline, and about every frame sends WM_PAINT to the windows that need it,
// hands the picture to Qt and serves Qt's window-system events (exposes, repaints). Input stays
// queued in Qt for the next loop, and no timer or posted message is dispatched, so nothing
// re-enters the code that sleeps.
void sleepPainting(Clock::Micros deadline);

}  // namespace plat
