#pragma once

// What the simulated sensor knows about each of the eight models: USB identity, camera and frame
// geometry, power-on values, parameter limits, lens and calibration defaults. The host keeps its
// own copy of these tables; the sensor needs them to answer as a sensor of that model would.
#include <array>
#include <cstdint>
#include <vector>

#include "win/types.h"

namespace sim {

enum class LineLayout {
  Interleaved,  // packet k: 32 pixels of camera 0, then the same 32 pixels of camera 1
  Halves,       // camera 0 after the header, camera 1 half the line data further on
  Sequential,   // the cameras' lines one after the other
};

struct LimitRow {
  int id = 0;
  int access = 0;
  int min = 0;
  int max = 0;
};

struct LensDefaults {
  float cp = 0;
  float p_h = 0;
  float phy0 = 0;
  float xOffset = 0;
  std::array<float, 6> a{};
};

struct CalibrationDefaults {
  std::uint8_t preciseCells = 4;
  std::uint8_t basicCells = 1;
  std::int16_t areaMinX = 0;
  std::uint16_t areaMinY = 0;
  std::int16_t areaMaxX = 0;
  std::uint16_t areaMaxY = 0;
  std::array<std::uint16_t, 4> margins{};  // x0, y0, x1, y1
};

struct ModelInfo {
  int id = 0;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  GUID winUsbGuid{};
  int cameras = 2;
  std::uint16_t pixels = 0;
  std::uint16_t rows = 0;
  int lightLinePoints = 3;
  std::uint16_t segmentWidth = 0;
  std::uint16_t segments = 50;
  std::uint16_t packets = 0;
  std::uint16_t cameraDistance = 0;
  std::uint32_t lineFrameBytes = 0;
  std::uint32_t statusFrameBytes = 0;
  std::uint32_t receiveBytes = 0;
  LineLayout layout = LineLayout::Interleaved;

  // Power-on capture values (every camera alike).
  std::uint16_t gain = 0;
  std::int16_t offset = 0;
  std::uint16_t integWidth = 0;
  std::uint16_t vsmoother = 0;
  std::uint8_t hInvert = 0;
  std::uint8_t vInvert = 0;
  std::uint8_t vpos = 0;
  std::uint8_t peakseg = 0;
  std::uint8_t peakseg2 = 0;
  std::uint16_t windowStart = 0;
  std::uint16_t windowRows = 0;
  std::uint16_t interval = 0;
  std::uint8_t ledIntensity = 0;
  float verticalRatio = 0;

  // Power-on detection values.
  std::uint16_t mlvl = 100;
  std::int16_t xMin = 0;
  std::int16_t xMax = 0;
  std::uint16_t yMin = 0;
  std::uint16_t yMax = 0;
  std::uint16_t dlvl = 100;
  std::uint16_t dlvlSh = 300;
  std::array<std::uint16_t, 4> first{};
  std::array<std::uint16_t, 4> last{};
  std::array<std::uint16_t, 4> hlvl{};
  std::array<LensDefaults, 4> lens{};

  CalibrationDefaults calibration;
  std::vector<LimitRow> limits;

  // The row of a parameter id, or null when the model has none.
  const LimitRow* limit(int id) const;
};

// Model ids 1 to 8; anything else throws std::out_of_range.
const ModelInfo& modelInfo(int id);

}  // namespace sim
