#pragma once

// The sensor's working values: what its commands set and its queries read, and what a flash
// page keeps. Plain values so that a page is a copy of them.
#include <array>
#include <cstdint>

#include "sim/model_table.h"

namespace sim {

struct CameraSettings {
  std::uint16_t gain = 0;
  std::int16_t offset = 0;
  std::uint16_t integWidth = 0;
  std::uint16_t vsmoother = 0;
  std::uint8_t hInvert = 0;
  std::uint8_t vInvert = 0;
  std::uint8_t ledOff = 0;
  // Light-line position: the row the camera reads at each of its light-line points.
  std::uint8_t vpos = 0;
  std::array<std::int8_t, 4> shift{};
  std::uint8_t peakseg = 0;
  std::uint8_t peakseg2 = 0;
  std::uint16_t first = 0;
  std::uint16_t last = 0;
  std::uint16_t dlvl = 0;
  std::uint16_t dlvlSh = 0;
  std::uint16_t hlvl = 0;
  LensDefaults lens;
  std::uint16_t thermP1 = 0;
  std::uint16_t thermP2 = 0;
  std::uint8_t offsetCorrectType = 0;
  std::uint8_t offsetCorrectValue = 0;
  std::uint16_t offsetCorrectReflevel = 0;
  std::uint16_t offsetCorrectRefpos = 0;
  std::uint8_t windowStart = 0;
};

struct CalNode {
  std::uint16_t x = 0;  // signed in the precise table, unsigned in the basic one
  std::uint16_t y = 0;
};

struct CalibrationSettings {
  std::uint8_t angleEnable = 0;
  std::int16_t deltaL = 0;
  std::int16_t deltaR = 0;
  std::int16_t deltaD = 0;
  std::uint8_t nx1 = 1;
  std::uint8_t ny1 = 1;
  std::array<std::array<CalNode, 10>, 10> precise{};  // [row][column]
  CalNode devMin;
  CalNode devMax;
  std::uint8_t nx2 = 1;
  std::uint8_t ny2 = 1;
  std::array<std::array<CalNode, 5>, 5> basic{};  // [row][column]
};

struct SensorSettings {
  std::array<CameraSettings, 4> cameras{};
  std::uint16_t interval = 0;
  std::uint16_t mlvl = 0;
  std::int16_t xMin = 0;
  std::int16_t xMax = 0;
  std::uint16_t yMin = 0;
  std::uint16_t yMax = 0;
  std::uint8_t ledIntensity = 0;
  std::uint16_t levelMinLimit = 0;
  float levelMaxminRatio = 0;
  float verticalRatio = 0;
  std::uint16_t thermType = 0;
  std::uint8_t valueM = 0;
  std::uint8_t windowRows = 0;
  std::uint8_t lightPattern = 0;  // 'x': light lines and alignment lights (sim/alignment_lights.h)
  CalibrationSettings calibration;
  std::array<std::uint8_t, 6> serialBcd{};
};

// The values a sensor of the model has at power-on with empty flash.
SensorSettings powerOnSettings(const ModelInfo& model);
// The calibration a reset (plain command 8) restores: uniform tables over the model's raw area.
CalibrationSettings defaultCalibration(const CalibrationDefaults& defaults);

// Flash pages: 0 parameters, 1 calibration, 2 factory settings (lens and light lines), 3 serial.
// Copies the fields that belong to a page from one set of values into another.
void copyPage(int page, const SensorSettings& from, SensorSettings& to);

}  // namespace sim
