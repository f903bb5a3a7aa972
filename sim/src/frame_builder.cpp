/*
 * Lays out the byte frames a simulated sensor delivers: line frames with a header, each camera's
 * samples in the model's layout and an optional light-line status block, and timing frames of
 * tagged counters. Every frame starts zero-filled at its final size and multi-byte fields are
 * written little-endian, so bytes not written stay 0.
 */
#include "sim/frame_builder.h"

#include <algorithm>

namespace sim {
namespace {

void put16(std::vector<std::uint8_t>& f, std::size_t at, std::uint16_t v) {
  f[at] = static_cast<std::uint8_t>(v & 0xFF);
  f[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::vector<std::uint8_t>& f, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

void placeLine(std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& line, std::size_t at) {
  std::copy(line.begin(), line.end(), frame.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::vector<std::uint8_t> buildLineFrame(const ModelInfo& model, const LineFrameContent& content) {
  const bool withBlock = content.statusBlock.has_value();
  // With 50 packets: 64 + 3200 + 8 = 3272 bytes, or 3324 with the status block.
  std::vector<std::uint8_t> frame(withBlock ? model.statusFrameBytes : model.lineFrameBytes, 0);
  put32(frame, 0, content.sequence);
  put32(frame, 8, content.timeMs);
  put16(frame, 30, content.type);
  // Row numbers: camera 0 at 32, camera 2 at 33, camera 1 at 34, camera 3 at 35.
  frame[32] = content.rowNumbers[0];
  frame[33] = content.rowNumbers[2];
  frame[34] = content.rowNumbers[1];
  frame[35] = content.rowNumbers[3];
  for (std::size_t c = 0; c < 4; ++c)
    for (std::size_t i = 0; i < 4; ++i) frame[44 + 4 * c + i] = content.statusDetail[c][i];
  // Written after the detail loop, so for four cameras bytes 44 and 45 end up holding status, not
  // camera 0's first detail bytes.
  frame[42] = content.status[0];
  frame[43] = content.status[1];
  if (model.cameras > 2) {
    // The four-camera header keeps status byte 0 of cameras 2 and 3 where camera 0's detail
    // begins: the host reads them there.
    frame[44] = content.status[2];
    frame[45] = content.status[3];
  }

  const std::size_t pixels = model.pixels;
  switch (model.layout) {
    case LineLayout::Interleaved:
      // Each 64-byte packet holds 32 samples of camera 0, then the same 32 of camera 1: pixel 32
      // goes to bytes 128 and 160.
      for (std::size_t k = 0; k < model.packets; ++k) {
        for (std::size_t j = 0; j < 32 && 32 * k + j < pixels; ++j) {
          frame[64 + 64 * k + j] = content.lines[0][32 * k + j];
          frame[64 + 64 * k + 32 + j] = content.lines[1][32 * k + j];
        }
      }
      break;
    case LineLayout::Halves:
      placeLine(frame, content.lines[0], 64);
      // Camera 1 begins after 32 bytes per packet: 38 packets put it at 64 + 1216 = 1280.
      placeLine(frame, content.lines[1], 64 + 32u * model.packets);
      break;
    case LineLayout::Sequential:
      // With 1600 pixels the four lines start at 64, 1664, 3264 and 4864.
      for (std::size_t c = 0; c < static_cast<std::size_t>(model.cameras); ++c)
        placeLine(frame, content.lines[c], 64 + pixels * c);
      break;
  }

  if (withBlock) {
    const auto& block = *content.statusBlock;
    // The block follows the line area, where the 8 trailing bytes of a plain frame would begin.
    const std::size_t at = 64u + 64u * model.packets;
    put16(frame, at, kStatusBlockMarker);
    frame[at + 2] = block.camera;
    frame[at + 3] = block.vposOffset;
    put16(frame, at + 4, block.baseRow);
    // Offsets stop at whichever is shorter, the block's list or the model's segment count.
    for (std::size_t s = 0; s < block.rowOffsets.size() && s < model.segments; ++s)
      frame[at + 6 + s] = block.rowOffsets[s];
  }
  return frame;
}

std::vector<std::uint8_t> buildTimingFrame(std::uint32_t sequence, const std::vector<TimingRecord>& records) {
  const std::size_t payload = 6 * records.size();
  // Whole blocks only: the host accepts a payload of at most (blocks - 1) x 64 bytes.
  const std::size_t blocks = 1 + (payload + 63) / 64;
  std::vector<std::uint8_t> frame(blocks * 64, 0);
  put32(frame, 0, sequence);
  put16(frame, 4, static_cast<std::uint16_t>(blocks));
  put16(frame, 6, 0);
  put16(frame, 30, kFrameTiming);
  put16(frame, 36, 16);
  put16(frame, 40, static_cast<std::uint16_t>(payload));
  for (std::size_t i = 0; i < records.size(); ++i) {
    put16(frame, 64 + 6 * i, records[i].tag);
    put32(frame, 66 + 6 * i, records[i].counter);
  }
  return frame;
}

}  // namespace sim
