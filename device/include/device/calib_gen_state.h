#pragma once

// How the calibration screen lays out its marks: the grids it measures and the margins of the
// outer marks (units of 1/65535 of the screen width or height). Reset from the model at every
// open, then overridden by the settings file.
#include <cstdint>

struct CalibGenState {
  CalibGenState() { Init(); }
  // Everything 0, then angle corrections on, a 4 x 4 precise grid and a 1 x 1 basic grid.
  void Init() {
    enableAngle = 1;
    preciseNx = 4;
    preciseNy = 4;
    basicNx = 1;
    basicNy = 1;
    marginX0 = marginY0 = marginX1 = marginY1 = 0;
  }

  std::uint8_t enableAngle;  // 1: the calibration also determines the camera-angle corrections
  std::uint8_t preciseNx;    // intervals of the precise grid: (n + 1) marks per axis
  std::uint8_t preciseNy;
  std::uint8_t basicNx;  // intervals of the basic grid
  std::uint8_t basicNy;
  std::int16_t marginX0;  // left
  std::int16_t marginY0;  // top
  std::int16_t marginX1;  // right
  std::int16_t marginY1;  // bottom
};
