#pragma once

// Every transfer between the host and a simulated sensor, with the virtual time it happened,
// so tests can assert the exact traffic.
#include <array>
#include <cstdint>
#include <vector>

namespace sim {

enum class TrafficKind {
  SetFeature,  // packet = the 8 bytes after the report id as the host sent them
  GetFeature,  // packet = the 8 answer bytes the sensor gave
  ReadPipe,    // length and frameType of the frame delivered (0 on a failed read)
  FlushPipe,
  Descriptor,  // packet[0] = descriptor type, packet[1] = index
};

struct TrafficRecord {
  TrafficKind kind = TrafficKind::SetFeature;
  std::uint64_t timeUs = 0;
  bool ok = false;
  std::array<std::uint8_t, 8> packet{};
  std::uint32_t length = 0;
  std::uint16_t frameType = 0;
};

class TrafficLog {
 public:
  void add(const TrafficRecord& record) { records_.push_back(record); }
  const std::vector<TrafficRecord>& records() const { return records_; }
  void clear() { records_.clear(); }
  // The packets the sensor took, in order (successful set-feature transfers).
  std::vector<std::array<std::uint8_t, 8>> sentPackets() const;
  // Feature transfers that began less than 14 ms after the previous one.
  int pacingViolations() const;

 private:
  std::vector<TrafficRecord> records_;
};

}  // namespace sim
