#pragma once

// Every Beep the programs sound, for tests to read.
#include <vector>

#include "plat/clock.h"
#include "win/types.h"

namespace plat {

struct BeepRecord {
  DWORD frequency = 0;
  DWORD durationMs = 0;
  Clock::Micros startedAt = 0;  // platform clock when the tone began
  bool operator==(const BeepRecord&) const = default;
};

std::vector<BeepRecord> recordedBeeps();
void clearRecordedBeeps();

}  // namespace plat
