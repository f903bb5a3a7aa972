/*
 * Applies a camera's configured sample shift and ceiling to its rendered samples.
 */
#include "sim/faults.h"

#include <algorithm>

namespace sim {

void applySampleFaults(const Faults& faults, int camera, std::vector<std::uint8_t>& samples) {
  const auto c = static_cast<std::size_t>(camera);
  if (c >= faults.sampleShift.size()) return;
  const int shift = faults.sampleShift[c];
  const int ceiling = std::clamp(faults.sampleCeiling[c], 0, 255);
  if (shift == 0 && ceiling == 255) return;
  // With shift 20 and ceiling 200, 190 becomes 200 and 5 becomes 25.
  for (auto& sample : samples) sample = static_cast<std::uint8_t>(std::clamp(sample + shift, 0, ceiling));
}

}  // namespace sim
