#pragma once

// The record of every input SendInput took, in order, for tests to read.
#include <vector>

#include "plat/clock.h"
#include "win/input.h"

namespace plat {

struct SentInput {
  MOUSEINPUT mouse;
  Clock::Micros time;  // platform clock when it was sent
};

std::vector<SentInput> sentInputs();
void clearSentInputs();

}  // namespace plat
