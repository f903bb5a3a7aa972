#pragma once

// Floor of a calibration value as a grid coordinate. Values a grid can never hold (a fit gone
// wild, a far extrapolation) saturate instead of overflowing the conversion; NaN gives 0.
#include <cmath>
#include <cstdint>
#include <limits>

#include "win/types.h"

inline LONG FloorToLong(double value) {
  if (std::isnan(value)) return 0;
  const double f = std::floor(value);
  if (f <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (f >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<LONG>(f);
}
