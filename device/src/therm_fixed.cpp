#include "device/therm_fixed.h"

#include <cmath>

std::optional<std::uint16_t> FloatToFixed16(double value) {
  const double scaled = std::trunc(value * 16.0);
  if (!std::isfinite(scaled) || scaled < 0.0 || scaled > 65535.0) return std::nullopt;
  return static_cast<std::uint16_t>(scaled);
}
