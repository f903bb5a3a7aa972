#include "sim/traffic_log.h"

namespace sim {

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
    if (previous && r.timeUs - previous->timeUs < kPacingUs) ++violations;
    previous = &r;
  }
  return violations;
}

}  // namespace sim
