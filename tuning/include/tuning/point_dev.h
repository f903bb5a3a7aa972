#pragma once

// One calibration touch in raw sensor coordinates.
#include <cstdint>

struct POINTDEV {
  std::int16_t x;
  std::uint16_t y;
};
