#include "win/muldiv.h"

#include <cstdint>
#include <limits>

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  const std::uint64_t magnitude = product < 0 ? 0 - static_cast<std::uint64_t>(product) : product;
  const std::uint64_t divisor = c < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(c)) : c;
  // Adding half the divisor before the truncating division rounds halves away from zero.
  const std::uint64_t quotient = (magnitude + divisor / 2) / divisor;
  // Results beyond +-(2^31 - 1) are overflows; the most negative int counts as one too, so that a
  // result and its negation always agree.
  if (quotient > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return -1;
  const auto result = static_cast<int>(quotient);
  return negative ? -result : result;
}
