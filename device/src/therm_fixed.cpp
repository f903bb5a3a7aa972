#include "device/therm_fixed.h"

#include <algorithm>
#include <cmath>

std::optional<std::uint16_t> FloatToFixed16(double value) {
  const double scaled = value * 16.0;
  // What the word cannot hold is refused: the value whose truncation falls outside it. A value
  // less than a sixteenth past an end is still taken, held at that end.
  const double truncated = std::trunc(scaled);
  if (!std::isfinite(truncated) || truncated < 0.0 || truncated > 65535.0) return std::nullopt;
  // Files hold two decimals of the sixteenths ("%.2f"), within 0.005 of the value written; the
  // nearest integer gives that value back where truncation could lose one.
  return static_cast<std::uint16_t>(std::clamp(std::round(scaled), 0.0, 65535.0));
}
