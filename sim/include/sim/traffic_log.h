#pragma once

// Every transfer between the host and a simulated sensor, with the virtual time it happened,
// so tests can assert the exact traffic. The log is bounded, so that a sensor streaming for hours
// (a demonstration) keeps its memory flat: when it is full it forgets its older half, and a test
// that clears it before the exchange it checks always sees that exchange whole.
#include <array>
#include <cstddef>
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
  // Some 10 minutes of streaming at the power-on frame interval, a few megabytes.
  static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 16;

  void add(const TrafficRecord& record);
  const std::vector<TrafficRecord>& records() const { return records_; }
  void clear() { records_.clear(); }
  // The most records kept (at least 2); a smaller capacity forgets the older records at once.
  void setCapacity(std::size_t capacity);
  std::size_t capacity() const { return capacity_; }
  // The packets the sensor took, in order (successful set-feature transfers).
  std::vector<std::array<std::uint8_t, 8>> sentPackets() const;
  // Feature transfers that began less than 14 ms after the previous one.
  int pacingViolations() const;

 private:
  void forgetOlderHalf();

  std::vector<TrafficRecord> records_;
  std::size_t capacity_ = kDefaultCapacity;
};

}  // namespace sim
