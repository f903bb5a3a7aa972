#pragma once

// The programs' sounds: short tones that block for their length (refusals, jingles).
#include "win/types.h"

// Blocks for the duration on the platform clock (the virtual clock moves forward by it) and is
// recorded for tests (plat/beeps.h). No sound is made.
BOOL Beep(DWORD frequency, DWORD durationMs);
