#pragma once

// Helpers for talking to a simulated sensor straight through its device interface, the way the
// host's HID link does: a 9-byte feature report 0, 14 ms between transfers, on the virtual clock.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "plat/clock.h"
#include "sim/sensor.h"

namespace sim_test {

using Packet = std::array<std::uint8_t, 8>;

inline void pace() {
  plat::clock().advance(plat::millis(14));
}

inline bool send(sim::Sensor& sensor, const Packet& packet) {
  pace();
  std::array<std::uint8_t, 9> report{};
  std::copy(packet.begin(), packet.end(), report.begin() + 1);
  return sensor.setFeature(report);
}

// A query as the host makes it: the query packet, then one get. Nothing when the get fails; the
// answer as it came otherwise (the echo is the caller's to check).
inline std::optional<Packet> query(sim::Sensor& sensor, std::uint8_t code, std::uint8_t address = 0,
                                   std::uint8_t column = 0, std::uint8_t row = 0) {
  if (!send(sensor, {1, code, address, column, row, 0, 0, 0})) return std::nullopt;
  pace();
  std::array<std::uint8_t, 9> report{};
  if (!sensor.getFeature(report)) return std::nullopt;
  Packet answer{};
  std::copy(report.begin() + 1, report.end(), answer.begin());
  return answer;
}

inline std::uint16_t word(const Packet& p, std::size_t at) {
  return static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8));
}

inline float floatAt(const Packet& p, std::size_t at) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(word(p, at) | (word(p, at + 2) << 16)));
}

// The address byte: page in bits 7-5, sub in bits 4-3, camera + 1 in bits 2-0 (0 = common).
constexpr std::uint8_t address(int camera, int page = 0, int sub = 0) {
  return static_cast<std::uint8_t>(((page & 7) << 5) | ((sub & 3) << 3) |
                                   (camera >= 0 && camera < 4 ? camera + 1 : 0));
}
constexpr std::uint8_t kCommon = 0;

class SensorTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::clock().setMode(plat::ClockMode::Virtual); }
  static sim::SensorConfig config(int model) {
    sim::SensorConfig c;
    c.model = model;
    return c;
  }
  // Switches to streaming and waits out the re-enumeration.
  static void startStreaming(sim::Sensor& sensor) {
    ASSERT_TRUE(send(sensor, {'@', 0, 1, 0, 0, 0, 0, 0}));
    plat::clock().advance(plat::millis(sensor.config().reenumerationMs));
    ASSERT_TRUE(sensor.winUsbPresent());
  }
  static std::vector<std::uint8_t> read(sim::Sensor& sensor, std::uint32_t timeoutMs = 1000) {
    std::vector<std::uint8_t> buffer(sensor.model().receiveBytes);
    std::uint32_t got = 0;
    if (sensor.readPipe(0x81, buffer, timeoutMs, got) != plat::UsbReadStatus::Ok) return {};
    buffer.resize(got);
    return buffer;
  }
};

}  // namespace sim_test
