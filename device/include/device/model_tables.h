#pragma once

// The constant tables of every sensor model: USB identity, frame sizes, descriptor, calibration
// and capture defaults, parameter limits, settings-file section names, what the windows may ask of
// the model and the engine defaults. The model classes copy from here at construction; nothing
// writes these tables.
#include <cstdint>
#include <memory>

#include "device/dev_records.h"
#include "device/frame_format.h"
#include "device/param_types.h"
#include "engine/calc_records.h"
#include "engine/sensor_spec.h"
#include "win/types.h"

class CTouchDevBase;

constexpr int kMaxHidCandidates = 5;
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

// What the device and the windows ask of a model beyond its descriptor, so that nobody compares
// model ids. Whatever the descriptor or the limit table already says (camera count, light-line
// points, a parameter's row) is asked there instead. A model's row names only the capabilities it
// has; the others are off.
struct ModelCapabilities {
  frame::LineLayout lineLayout;
  // The line panels' offset adjustment (the offset measured on the dark line, then the gain set)
  // and the waveform window's option that starts it.
  bool offsetAdjust = false;
  // The settings' ...ForQRN overrides apply: the offset adjustment sets the gain override, and a
  // wizard connect sets the dlvl_sh and hlvl overrides on cameras R and L.
  bool takesQrnOverrides = false;
  // The sensor corrects its lines' offset itself: the parameter window offers the
  // offset-correction tab, and the wizard switches the correction off on connect.
  bool offsetCorrection = false;
  // The wizard's flash step writes nothing to the sensor's flash (it still stores the file).
  bool wizardSkipsFlashWrite = false;
  // The tuning wizard and the camera-module viewer connect the model; they make no device for the
  // other ids of their lists.
  bool madeByTuningTools = false;
  // The sensor-adjust window's model caption.
  LPCWSTR adjustCaption;
  // The monitor's log lines for the model (string ids): "... is connected." and "... is already
  // connected.".
  UINT connectedText;
  UINT alreadyConnectedText;
};

struct SensorModelTable {
  int modelId;
  // Constructs the model's class (model 6: the model-4 class, which finds its variant at open).
  std::unique_ptr<CTouchDevBase> (*makeDevice)();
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
  ModelCapabilities capabilities;
};

// The table of model id 1 to 8; null for any other id.
const SensorModelTable* FindModelTable(int modelId);
// The base section names every device starts with.
const PrmSectionNames& BaseSectionNames();
// The engine parameter defaults of the model (the cameras below its camera count).
void SetModelDefaultParams(int modelId, const SensorSpec& spec, CalcParams& params);
