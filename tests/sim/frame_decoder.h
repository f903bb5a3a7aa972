/*
 * Checks the simulated sensor's frames against the layout table alone, without using the sensor's
 * own code. kLayouts gives, per model, the camera count, pixels, packet count, the two frame
 * lengths and the layout kind, and layoutOf picks a row. decode reads the header fields at fixed
 * offsets and gathers each camera's pixel line as that layout places it. When the frame has the
 * status-frame length and the block marker matches, it also reads the trailing status block.
 */
#pragma once

// A reference decoder of the sensor's frames, written from the frame layout table alone (not
// from the sensor's code): header fields and each camera's line by the model's layout.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace sim_test {

// lineBytes is the length of a frame without the status block and statusBytes the length with it;
// every row has statusBytes = lineBytes + 52.
struct LayoutRow {
  int model;
  int cameras;
  int pixels;
  int packets;
  std::uint32_t lineBytes;
  std::uint32_t statusBytes;
  enum Kind { Interleaved, Halves, Sequential } layout;
};

// The layout table: pixels, packets, frame lengths and line layout per model.
inline const std::array<LayoutRow, 8> kLayouts = {{
    {1, 2, 1600, 50, 3272, 3324, LayoutRow::Interleaved},
    {2, 2, 1600, 50, 3272, 3324, LayoutRow::Interleaved},
    {3, 2, 800, 25, 1672, 1724, LayoutRow::Interleaved},
    {4, 2, 1600, 50, 3272, 3324, LayoutRow::Interleaved},
    {5, 2, 1600, 50, 3272, 3324, LayoutRow::Interleaved},
    {6, 2, 1600, 50, 3272, 3324, LayoutRow::Interleaved},
    {7, 2, 1200, 38, 2504, 2556, LayoutRow::Halves},
    {8, 4, 1600, 100, 6472, 6524, LayoutRow::Sequential},
}};

// Precondition: model is 1..8, because row i of kLayouts belongs to model i + 1.
inline const LayoutRow& layoutOf(int model) {
  return kLayouts[static_cast<std::size_t>(model - 1)];
}

// Little-endian: the byte at `at` is the low byte, so bytes 0xCD, 0xAB give 0xABCD.
inline std::uint16_t u16(const std::vector<std::uint8_t>& f, std::size_t at) {
  return static_cast<std::uint16_t>(f[at] | (f[at + 1] << 8));
}

// row and status0 are indexed by camera. Only the first `cameras` entries of lines are sized by
// decode. block stays empty unless the frame carries a recognised status block.
struct DecodedFrame {
  std::uint16_t type = 0;
  std::array<std::uint8_t, 4> row{};      // by camera
  std::array<std::uint8_t, 4> status0{};  // by camera
  std::array<std::vector<std::uint8_t>, 4> lines;
  struct Block {
    int camera;
    int vposOffset;
    int baseRow;
    std::vector<std::uint8_t> rowOffsets;
  };
  std::optional<Block> block;
};

inline DecodedFrame decode(const LayoutRow& m, const std::vector<std::uint8_t>& f) {
  DecodedFrame d;
  d.type = u16(f, 30);
  // The row bytes are not in camera order: camera 1's row is at byte 34 and camera 2's at byte 33.
  d.row = {f[32], f[34], f[33], f[35]};
  d.status0 = {f[42], f[43], f[44], f[45]};
  const std::size_t L = static_cast<std::size_t>(m.pixels);
  for (int c = 0; c < m.cameras; ++c) d.lines[static_cast<std::size_t>(c)].resize(L);
  for (std::size_t p = 0; p < L; ++p) {
    switch (m.layout) {
      case LayoutRow::Interleaved:
        // Interleaved: each 64-byte chunk holds 32 pixels of camera 0 and then 32 of camera 1. For
        // p = 40 that is chunk 1, offset 8, so camera 0 is at f[136] and camera 1 at f[168].
        d.lines[0][p] = f[64 + 64 * (p / 32) + p % 32];
        d.lines[1][p] = f[64 + 64 * (p / 32) + 32 + p % 32];
        break;
      case LayoutRow::Halves:
        // Halves: camera 1's run starts 32 x packets bytes after camera 0's. For model 7 that is
        // 32 x 38 = 1216, so camera 1 begins at byte 1280.
        d.lines[0][p] = f[64 + p];
        d.lines[1][p] = f[64 + 32 * static_cast<std::size_t>(m.packets) + p];
        break;
      case LayoutRow::Sequential:
        // Sequential: each camera has a full run of L bytes. For model 8, camera 2 begins at 64 +
        // 2 x 1600 = 3264.
        for (std::size_t c = 0; c < 4; ++c) d.lines[c][p] = f[64 + L * c + p];
        break;
    }
  }
  // The block is looked for only at the exact status-frame length, so line-length frames never
  // yield one.
  if (f.size() == m.statusBytes) {
    // The block follows the line packets. For model 1 it starts at (50 + 1) x 64 = 3264, and its
    // last byte read is 3319, inside the 3324-byte frame.
    const std::size_t at = (static_cast<std::size_t>(m.packets) + 1) * 64;
    if (u16(f, at) == 0x7001) {
      // Block layout: camera byte, vposOffset byte, 16-bit base row, then 50 row-offset bytes at
      // at+6 through at+55.
      DecodedFrame::Block b{f[at + 2], f[at + 3], u16(f, at + 4), {}};
      b.rowOffsets.assign(f.begin() + static_cast<std::ptrdiff_t>(at + 6),
                          f.begin() + static_cast<std::ptrdiff_t>(at + 56));
      d.block = b;
    }
  }
  return d;
}

}  // namespace sim_test
