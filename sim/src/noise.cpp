/*
 * Produces a repeatable stream of pseudo-random numbers from one 64-bit state: next advances and
 * scrambles it, uniform and gaussian build doubles from it, so the same seed and the same calls
 * give the same values.
 */
#include "sim/noise.h"

#include <cmath>
#include <numbers>

namespace sim {

std::uint64_t Noise::next() {
  // splitmix64
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double Noise::uniform() {
  // The top 53 bits times 2^-53 give a double in [0, 1); 1.0 itself never comes out.
  return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double Noise::gaussian(double sigma) {
  if (sigma <= 0) return 0;
  const double u1 = 1.0 - uniform();  // (0, 1]: the logarithm stays finite
  const double u2 = uniform();
  // Box-Muller transform: each call uses two uniforms and returns only the cosine sample.
  return sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

}  // namespace sim
