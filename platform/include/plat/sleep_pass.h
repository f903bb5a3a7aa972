#pragma once

// How a Sleep of the UI thread on the real clock passes its time, when it is longer than a few
// milliseconds (the connect search, the streaming switch and the HID pacing sleep on the UI
// thread for seconds). The presenter sets one that keeps the windows painted meanwhile; without
// one, and on the virtual clock, Sleep only lets the time pass.
#include <functional>

#include "plat/clock.h"

namespace plat {

void setSleepPass(std::function<void(Clock::Micros deadline)> pass);

}  // namespace plat
