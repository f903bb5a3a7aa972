#pragma once

// The model descriptor the device copies from its model table. The engine reads it every frame
// (camera count, pixels per line, camera distance), so it lives beside the engine records; the
// device layer fills it.
#include <cstdint>

struct SensorSpec {
  std::int32_t modelId;
  std::int32_t lightLinePoints;  // 3 or 4
  std::int32_t reserved0;
  std::uint16_t pixelsPerLine;
  std::uint16_t imageRows;
  std::uint16_t segmentWidth;
  std::uint16_t segmentCount;
  std::uint16_t packets;
  std::uint16_t cameraCount;
  std::uint16_t cameraDistance;  // 32767 when the model gives none
  std::uint16_t configBoxFlag;
  std::uint16_t constantWord13;
  std::uint16_t constantWord20;
  std::uint16_t variant;
  std::uint16_t reserved1;
};

// The camera distance at which a model gives no distance of its own.
constexpr std::uint16_t kNoCameraDistance = 32767;
