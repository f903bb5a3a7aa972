#pragma once

// Frames on the bulk pipe: a 64-byte little-endian header, then the model's line data.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/model_table.h"

namespace sim {

constexpr std::uint16_t kFrameLines = 0xABCD;
constexpr std::uint16_t kFrameReference = 0xAB02;
constexpr std::uint16_t kFrameTiming = 0xAB03;
constexpr std::uint16_t kStatusBlockMarker = 0x7001;

struct LightLineStatusBlock {
  std::uint8_t camera = 0;
  std::uint8_t vposOffset = 0;  // base row + this = the camera's vpos
  std::uint16_t baseRow = 0;
  std::vector<std::uint8_t> rowOffsets;  // per segment
};

struct LineFrameContent {
  std::uint16_t type = kFrameLines;
  std::uint32_t sequence = 0;                                 // header bytes 0-3, not read by the host
  std::uint32_t timeMs = 0;                                   // header bytes 8-11, not read by the host
  std::array<std::vector<std::uint8_t>, 4> lines;             // pixels per line each, cameras below the count
  std::array<std::uint8_t, 4> rowNumbers{};                   // 2D row per camera, 0 = none
  std::array<std::uint8_t, 4> status{};                       // status byte 0 per camera
  std::array<std::array<std::uint8_t, 4>, 4> statusDetail{};  // status bytes 1-4 per camera
  std::optional<LightLineStatusBlock> statusBlock;
};

std::vector<std::uint8_t> buildLineFrame(const ModelInfo& model, const LineFrameContent& content);

struct TimingRecord {
  std::uint16_t tag = 0;
  std::uint32_t counter = 0;
};
std::vector<std::uint8_t> buildTimingFrame(std::uint32_t sequence, const std::vector<TimingRecord>& records);

}  // namespace sim
