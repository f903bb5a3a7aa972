#pragma once

// The frames a streaming sensor sends on its bulk pipe: a 64-byte header, then camera lines,
// reference lines or timing records. All values are little-endian.
#include <cstdint>

#include "device/dev_records.h"
#include "engine/sensor_spec.h"
#include "win/types.h"

namespace frame {

constexpr DWORD kHeaderSize = 64;
constexpr DWORD kPacketSize = 64;
constexpr DWORD kStatusBlockSize = 52;

// Header offsets.
constexpr int kBlockCount = 4;
constexpr int kExtraBytes = 6;
constexpr int kFrameType = 30;
constexpr int kRowCamera0 = 32;
constexpr int kRowCamera2 = 33;
constexpr int kRowCamera1 = 34;
constexpr int kRowCamera3 = 35;
constexpr int kRecordKind = 36;
constexpr int kPayloadLength = 40;
constexpr int kStatusByte = 42;   // + camera
constexpr int kStatusBytes = 44;  // + 4 x camera, four bytes

constexpr WORD kTypeCameraLines = 0xABCD;
constexpr WORD kTypeReferenceLines = 0xAB02;
constexpr WORD kTypeTiming = 0xAB03;
constexpr WORD kTimingRecordKind = 16;
constexpr DWORD kTimingRecordSize = 6;
constexpr WORD kStatusMarker = 0x7001;

inline WORD ReadU16(const BYTE* bytes, int offset) {
  return static_cast<WORD>(bytes[offset] | bytes[offset + 1] << 8);
}

inline WORD FrameType(const BYTE* frame) {
  return ReadU16(frame, kFrameType);
}

// The 2D row number (1-based, 0 = none) of a camera in a camera-line frame.
BYTE RowNumber(const BYTE* frame, int camera);

// How a model's camera-line frame carries its lines after the header.
enum class LineLayout : std::uint8_t {
  kInterleaved,  // two cameras: packet k holds 32 pixels of camera 0, then the same 32 of camera 1
  kHalves,       // two cameras: camera 1's line starts half the line data after camera 0's
  kSequential,   // four cameras: each line right after the previous one
};

// The two-camera layouts: interleaved packets, or the two lines in the halves of the line data.
void SplitTwoCameraFrame(const SensorSpec& spec, LineLayout layout, const BYTE* frame, BYTE* line0,
                         BYTE* line1);
// The sequential (four-camera) layout: only the cameras whose line the received
// length holds completely are filled, in order.
void SplitFourCameraFrame(const SensorSpec& spec, const BYTE* frame, DWORD received, BYTE* const lines[4]);

// The light-line status block at (packets + 1) x 64 of a status-length frame: false when it has
// no marker or names no camera below 4.
bool ReadLightLineStatus(const SensorSpec& spec, const BYTE* frame, int& camera, LightLineStatus& status);

// A timing-record frame that the program accepts: its length, record kind and payload length
// agree. Returns the number of records.
bool CheckTimingFrame(const BYTE* frame, DWORD received, int* records = nullptr);

}  // namespace frame
