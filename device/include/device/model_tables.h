#pragma once

// The constant tables of every sensor model: USB identity, frame sizes, descriptor, calibration
// and capture defaults, parameter limits, settings-file section names and the engine defaults.
// The model classes copy from here at construction; nothing writes these tables.
#include <cstdint>

#include "device/dev_records.h"
#include "device/param_types.h"
#include "engine/calc_records.h"
#include "engine/sensor_spec.h"
#include "win/types.h"

constexpr int kMaxHidCandidates = 5;
// The one model with four cameras and its own frame layout.
constexpr int kFourCameraModelId = 8;
constexpr WORD kSensorUsagePage = 0xFF00;
constexpr WORD kSensorUsage = 0x0001;

struct HidCandidate {
  std::uint16_t vendorId;
  std::uint16_t productId;
  std::uint16_t usagePage;
  std::uint16_t usage;
};

struct FrameSizes {
  std::uint32_t lineFrame;    // 64-byte header + packets x 64 + 8 trailing bytes
  std::uint32_t statusFrame;  // a line frame that ends with a light-line status block
  std::uint32_t receive;      // the read buffer
};

struct CalibDefaults {
  std::uint8_t preciseGrid;
  std::uint8_t basicGrid;
  std::int16_t areaMinX;
  std::uint16_t areaMinY;
  std::int16_t areaMaxX;
  std::uint16_t areaMaxY;
  std::uint16_t marginX0;
  std::uint16_t marginY0;
  std::uint16_t marginX1;
  std::uint16_t marginY1;
};

// Settings-file sections of a model: common, then cameras R, L, C, D.
struct PrmSectionNames {
  enum Entry : int { kCommon = 0, kCameraR = 1, kCameraL = 2, kCameraC = 3, kCameraD = 4, kEntries = 5 };
  LPCWSTR name[kEntries];
};

struct SensorModelTable {
  int modelId;
  const GUID* winUsbGuid;
  const HidCandidate* candidates[kMaxHidCandidates];  // null after the last
  const FrameSizes* frameSizes;
  SensorSpec spec;
  CalibDefaults calib;
  const ParamLimit* limits;  // ends with a row of id 0
  CameraCaptureParams camera;
  DeviceCaptureParams device;
  // Null: the base names ("PRM_COMMON", ...) stay.
  const PrmSectionNames* sectionNames;
};

// The table of model id 1 to 8; null for any other id.
const SensorModelTable* FindModelTable(int modelId);
// The base section names every device starts with.
const PrmSectionNames& BaseSectionNames();
// The engine parameter defaults of the model (the cameras below its camera count).
void SetModelDefaultParams(int modelId, const SensorSpec& spec, CalcParams& params);
