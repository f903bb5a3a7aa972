/*
 * Reads raw sensor frames. It picks each camera's row number out of the header, splits pixel data
 * into per-camera lines, reads a light-line status block, and checks a timing frame's declared
 * length and kind. Each function works alone on a frame buffer, using offsets and sizes from the
 * frame header definitions.
 */
#include "device/frame_format.h"

#include <algorithm>
#include <cstring>

namespace frame {

namespace {

constexpr DWORD kHalfPacket = kPacketSize / 2;

}  // namespace

BYTE RowNumber(const BYTE* frame, int camera) {
  static constexpr int kOffsets[4] = {kRowCamera0, kRowCamera1, kRowCamera2, kRowCamera3};
  // A camera outside 0..3 gives 0 without reading the frame.
  return camera >= 0 && camera < 4 ? frame[kOffsets[camera]] : 0;
}

void SplitTwoCameraFrame(const SensorSpec& spec, LineLayout layout, const BYTE* frame, BYTE* line0,
                         BYTE* line1) {
  const DWORD pixels = spec.pixelsPerLine;
  const DWORD packets = spec.packets;
  const BYTE* data = frame + kHeaderSize;
  if (layout == LineLayout::kHalves) {
    std::memcpy(line0, data, pixels);
    std::memcpy(line1, data + kHalfPacket * packets, pixels);
    return;
  }
  for (DWORD k = 0; k < packets; ++k) {
    std::memcpy(line0 + kHalfPacket * k, data + kPacketSize * k, kHalfPacket);
    std::memcpy(line1 + kHalfPacket * k, data + kPacketSize * k + kHalfPacket, kHalfPacket);
  }
}

void SplitFourCameraFrame(const SensorSpec& spec, const BYTE* frame, DWORD received, BYTE* const lines[4]) {
  if (received < kHeaderSize) return;
  const DWORD pixels = spec.pixelsPerLine;
  for (DWORD c = 0; c < 4; ++c) {
    const DWORD offset = kHeaderSize + c * pixels;
    // Checking the remaining length rather than offset plus pixels avoids overflow. Lines that
    // arrived whole are copied, and copying stops at the first line that did not.
    if (received < offset || received - offset < pixels) return;
    std::memcpy(lines[c], frame + offset, pixels);
  }
}

bool ReadLightLineStatus(const SensorSpec& spec, const BYTE* frame, int& camera, LightLineStatus& status) {
  // The status block sits packets plus one packets into the frame. A wrong marker or a camera of 4
  // or more is rejected, and at most kLightLineSegments offsets are copied.
  const BYTE* block = frame + (static_cast<DWORD>(spec.packets) + 1) * kPacketSize;
  if (ReadU16(block, 0) != kStatusMarker || block[2] >= 4) return false;
  camera = block[2];
  status.vposOffset = block[3];
  status.baseRow = ReadU16(block, 4);
  const int segments = std::min<int>(spec.segmentCount, kLightLineSegments);
  std::memcpy(status.rowOffsets, block + 6, segments);
  return true;
}

bool CheckTimingFrame(const BYTE* frame, DWORD received, int* records) {
  if (received < kHeaderSize) return false;
  const long blocks = ReadU16(frame, kBlockCount);
  // The block count times the packet size, plus the extra bytes, must equal the received length
  // exactly. The payload must then fit in all blocks but one. The record count rounds down.
  const long length = blocks * static_cast<long>(kPacketSize) + ReadU16(frame, kExtraBytes);
  if (length != static_cast<long>(received)) return false;
  const long payload = ReadU16(frame, kPayloadLength);
  if (ReadU16(frame, kRecordKind) != kTimingRecordKind ||
      payload > (blocks - 1) * static_cast<long>(kPacketSize)) {
    return false;
  }
  if (records) *records = static_cast<int>(payload / kTimingRecordSize);
  return true;
}

}  // namespace frame
