#pragma once

// The records that describe a connected sensor and its settings. The device keeps the PC-side copy
// of what the sensor holds; windows reach the records through the device's record table.
#include <cstdint>

#include "engine/sensor_spec.h"

constexpr int kMaxCameras = 4;
constexpr int kLightLineSegments = 50;

// A camera's light-line position. shift3 and peakseg2 count only with four light-line points.
struct PeakRecord {
  std::int16_t vpos;
  std::int16_t shift0;
  std::int16_t shift1;
  std::int16_t shift2;
  std::int16_t shift3;
  std::uint16_t peakseg;
  std::uint16_t peakseg2;

  void Clear() { *this = PeakRecord{}; }
};

struct CameraCaptureParams {
  std::uint16_t gain;
  std::int16_t offset;
  std::uint16_t integ_width;
  std::uint16_t vsmoother;
  std::int32_t hinvert;
  std::int32_t vinvert;
  std::int32_t ledOff;
  PeakRecord peak;
  std::uint16_t windowStart;  // first sensor row of the 2D image window (capture mode 4)
};

struct DeviceCaptureParams {
  std::uint16_t interval;
  std::uint16_t windowRows;  // rows of the 2D image window (capture mode 4)
  std::uint16_t led_intensity;
  std::uint16_t reserved;
  float vertical_ratio;  // far-edge cameras' distance as a fraction of the camera distance
};

// A camera's light line as the sensor last measured it (status block of a 2D frame).
struct LightLineStatus {
  std::uint8_t vposOffset;  // base row + this = the vpos the status was measured at
  std::uint16_t baseRow;    // 0: no status
  std::uint8_t rowOffsets[kLightLineSegments];

  void Clear() { *this = LightLineStatus{}; }
};

struct ThermCamera {
  std::uint16_t thermP1;
  std::uint16_t thermP2;
  std::uint16_t word3;
  std::uint16_t word4;
};

struct ThermRecord {
  std::uint16_t thermType;  // one for all cameras; 0 = no thermal correction
  ThermCamera cam[kMaxCameras];
};

struct OffsetCorrection {
  std::uint8_t offset_correct_type;  // 0 to 2
  std::uint8_t offset_correct_value;
  std::uint16_t offset_correct_reflevel;
  std::uint16_t offset_correct_refpos;
};

// The sensor's output mode (plain command 2). Frames are read in modes 2 to 4 only.
enum CaptureMode : std::int32_t {
  kCaptureIdle = 0,
  kCaptureDebug = 1,  // accepted and sent; no frames are read in it
  kCaptureLevelMonitor = 2,
  kCaptureLines = 3,
  kCapture2DWindow = 4,
};

// The way windows reach the device's records: 27 pointers that never change after construction.
// DevRecord (device/dev_record.h) reads an entry as the type it holds; the two array entries point
// at the whole arrays of four.
struct DevRecordTable {
  enum Entry : int {
    kSensorSpec = 0,
    kCameraCapture0 = 1,  // to 4: cameras 0 to 3
    kDeviceCapture = 5,
    kCalcParams = 6,
    kCalibrationData = 7,
    kCalibDefaults = 8,
    kCalibGenState = 9,
    kLightLineStatus0 = 10,  // to 13
    kThermRecord = 14,
    kUnused = 15,
    kOffsetCorrection0 = 16,  // to 19
    kCameraFlag0 = 20,        // to 23
    kCalcWork = 24,
    kCameraGeom = 25,
    kCameraSide = 26,
    kEntries = 27,
  };

  void* entry[kEntries];
};
