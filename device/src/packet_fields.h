/*
 * Inline helpers that write and read 16-bit integers and 32-bit floats at byte offsets in a packet
 * buffer. A float travels as its raw bit pattern from std::bit_cast, low half first. No bounds are
 * checked, so bytes offset to offset + 1 (or offset + 3 for floats) must lie inside the buffer.
 */
#pragma once

// Packet payloads are little-endian whatever the host: every field is put and taken byte by byte.
#include <bit>
#include <cstdint>

#include "win/types.h"

namespace packet_fields {

inline void PutU16(BYTE* packet, int offset, unsigned value) {
  packet[offset] = static_cast<BYTE>(value & 0xFF);
  packet[offset + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

inline void PutF32(BYTE* packet, int offset, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  PutU16(packet, offset, bits & 0xFFFF);
  PutU16(packet, offset + 2, bits >> 16);
}

inline std::uint16_t GetU16(const BYTE* packet, int offset) {
  // For example, bytes 0x34, 0x12 give 0x1234.
  return static_cast<std::uint16_t>(packet[offset] | (packet[offset + 1] << 8));
}

inline std::int16_t GetS16(const BYTE* packet, int offset) {
  // Reinterprets the same bits, so 0xFFFF reads as -1.
  return static_cast<std::int16_t>(GetU16(packet, offset));
}

inline float GetF32(const BYTE* packet, int offset) {
  const std::uint32_t bits =
      GetU16(packet, offset) | (static_cast<std::uint32_t>(GetU16(packet, offset + 2)) << 16);
  return std::bit_cast<float>(bits);
}

}  // namespace packet_fields
