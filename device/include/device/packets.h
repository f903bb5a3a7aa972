#pragma once

// The 8-byte packets that carry every command and query to the sensor inside HID feature report 0.
#include <array>

#include "win/types.h"

constexpr int kPacketSize = 8;
// Feature report 0 as it travels: the report id 0, then the packet.
constexpr int kFeatureReportSize = kPacketSize + 1;

// Bits 7-5 page, bits 4-3 sub, bits 2-0 camera code (1 to 4 for cameras 0 to 3, 0 for common).
BYTE MakeAddressByte(int page, int camera, int sub);

// Byte 0 is always the command code. Plain commands carry a value in byte 1; addressed ones an
// address byte in byte 1 and a payload after it; table cells are addressed commands whose sub
// field selects the cell.
struct DeviceCommand {
  enum PlainCode : BYTE {
    kPing = 0,
    kCaptureMode = 2,
    kFlashOperation = 3,
    kStartLightLineInit = 4,
    kWindow = 6,
    kUpdateMode = 7,
    kCalibrationReset = 8,
    kLevelTrackingMonitor = 9,
  };
  static constexpr BYTE kPeakSegment = 'A';
  static constexpr BYTE kPeakPosition = 'B';
  static constexpr BYTE kPreciseCell = '_';
  static constexpr BYTE kBasicCell = 'a';

  // The ping.
  DeviceCommand() = default;

  static DeviceCommand ModeCommand() { return Plain(kCaptureMode, 0); }
  static DeviceCommand WindowCommand() { return Plain(kWindow, 0); }
  static DeviceCommand PeakSegmentCommand() { return Plain(kPeakSegment, 0); }
  static DeviceCommand PeakPositionCommand() { return Plain(kPeakPosition, 0); }
  static DeviceCommand PreciseCellCommand() { return Addressed(kPreciseCell, 0, 255, 0); }
  static DeviceCommand BasicCellCommand() { return Addressed(kBasicCell, 0, 255, 0); }

  // Clear, then code and value.
  void Init(BYTE code, BYTE value);
  // Clear, then code and address byte; the payload stays empty.
  void InitAddressed(BYTE code, int page, int camera, int sub);

  const BYTE* data() const { return bytes.data(); }

  std::array<BYTE, kPacketSize> bytes{};

 private:
  static DeviceCommand Plain(BYTE code, BYTE value);
  static DeviceCommand Addressed(BYTE code, int page, int camera, int sub);
};
static_assert(sizeof(DeviceCommand) == kPacketSize);

// A read: {1, code, address byte, 0, 0, 0, 0, 0}; the answer echoes the code first.
struct DeviceQuery {
  static constexpr BYTE kMarker = 1;

  DeviceQuery() { bytes[0] = kMarker; }
  void Init(BYTE code, int page, int camera, int sub);

  const BYTE* data() const { return bytes.data(); }

  std::array<BYTE, kPacketSize> bytes{};
};
static_assert(sizeof(DeviceQuery) == kPacketSize);
