#pragma once

// The screen calibration record. Its three parts travel to and from the sensor as they are, so
// their layouts (8, 402 and 110 bytes) are fixed.
#include <cstdint>

struct CalAngleParam {
  std::uint16_t bAngleEnb;  // non-zero: apply the camera-angle correction
  std::int16_t dDeltaL;     // radians in units of 2^-14
  std::int16_t dDeltaR;
  std::int16_t dDeltaD;
};

struct CalDevPoint {
  std::int16_t x;
  std::uint16_t y;
};

struct CalHiPoint {
  std::uint16_t x;
  std::uint16_t y;
};

struct CalPreciseParam {
  std::uint8_t nx1;            // cells in x, 1..9
  std::uint8_t ny1;            // cells in y, 1..9
  CalDevPoint devTbl[10][10];  // [row][column]
};

struct CalBasicParam {
  CalDevPoint devMin;
  CalDevPoint devMax;
  std::uint8_t nx2;        // cells in x, 1..4
  std::uint8_t ny2;        // cells in y, 1..4
  CalHiPoint hiTbl[5][5];  // [row][column], output units
};

struct CalibrationData {
  CalAngleParam angle;
  CalPreciseParam precise;
  CalBasicParam basic;
};

static_assert(sizeof(CalAngleParam) == 8);
static_assert(sizeof(CalPreciseParam) == 402);
static_assert(sizeof(CalBasicParam) == 110);

// Output margins of the default basic table: left, top, right, bottom in output units.
struct CalMargins {
  std::int16_t x0;
  std::int16_t y0;
  std::int16_t x1;
  std::int16_t y1;
};
