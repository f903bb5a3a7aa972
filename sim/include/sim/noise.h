#pragma once

// Seeded noise: the same seed gives the same numbers on every platform (no library
// distributions, whose output the standard leaves open).
#include <cstdint>

namespace sim {

class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // Uniform in [0, 1).
  double uniform();
  // Normal with mean 0 and the given deviation.
  double gaussian(double sigma);

 private:
  std::uint64_t state_;
};

}  // namespace sim
