/*
 * Keeps a bounded list of traffic records in arrival order and answers two questions about it:
 * which SetFeature packets succeeded, and how many feature requests came too soon after the one
 * before. When the list is full, the older half is dropped before each new record is added, so
 * queries only see the newer history.
 */
#include "sim/traffic_log.h"

#include <algorithm>

namespace sim {

void TrafficLog::add(const TrafficRecord& record) {
  if (records_.size() >= capacity_) forgetOlderHalf();
  records_.push_back(record);
}

void TrafficLog::setCapacity(std::size_t capacity) {
  // A capacity below 2 is raised to 2, since halving a single record erases nothing and the list
  // would then never shrink.
  capacity_ = std::max<std::size_t>(capacity, 2);
  while (records_.size() > capacity_) forgetOlderHalf();
}

void TrafficLog::forgetOlderHalf() {
  // Half at a time, so that adding stays cheap however long the sensor runs.
  records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(records_.size() / 2));
}

std::vector<std::array<std::uint8_t, 8>> TrafficLog::sentPackets() const {
  std::vector<std::array<std::uint8_t, 8>> out;
  for (const auto& r : records_)
    if (r.kind == TrafficKind::SetFeature && r.ok) out.push_back(r.packet);
  return out;
}

int TrafficLog::pacingViolations() const {
  constexpr std::uint64_t kPacingUs = 14000;
  int violations = 0;
  const TrafficRecord* previous = nullptr;
  for (const auto& r : records_) {
    if (r.kind != TrafficKind::SetFeature && r.kind != TrafficKind::GetFeature) continue;
    // Each Set or Get is timed against the previous request of either kind, whether or not it
    // succeeded: requests at 0, 10000 and 30000 µs count one violation.
    if (previous && r.timeUs - previous->timeUs < kPacingUs) ++violations;
    previous = &r;
  }
  return violations;
}

}  // namespace sim
