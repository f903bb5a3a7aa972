#pragma once

// Turns a calibrated output point into one absolute mouse input: the left button goes down on
// the first touching point and up on the first release; other points only move.
#include <cstdint>

#include "win/types.h"

class CMouseInjector {
 public:
  CMouseInjector() = default;
  // x, y: 0..65535 over the primary screen. Returns what SendInput returns.
  UINT Send(std::uint16_t x, std::uint16_t y, bool touching);

  int pressed = 0;   // a press was sent and no release since
  int released = 0;  // a release was sent and no press since
};
