#pragma once

// The therm P values: unsigned fixed point with 4 fractional bits.
#include <cstdint>
#include <optional>

inline double FixedToFloat16(std::uint16_t value) {
  return value * 0.0625;
}

// value x 16 rounded to the nearest integer, so every value FixedToFloat16 printed with two
// decimals reads back as itself; nothing when the value x 16 truncated is not a number the field
// can hold (not finite, negative or above 65535), so a bad file value never wraps into a wrong
// correction.
std::optional<std::uint16_t> FloatToFixed16(double value);
