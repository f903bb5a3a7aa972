// Every model's frames split back by the reference decoder of the layout table.
#include <algorithm>

#include "frame_decoder.h"
#include "sim_support.h"

namespace {

using sim_test::address;
using sim_test::decode;
using sim_test::layoutOf;
using sim_test::send;
using sim_test::SensorTest;

class FrameLayout : public SensorTest {};

// For every model: the first line frame ({2, 3}) has lineBytes length, type 0xABCD, all row bytes
// 0, and status0 bit 0 set for each camera present.
TEST_F(FrameLayout, EachCamerasLineLiesWhereTheModelsLayoutPutsIt) {
  for (const auto& m : sim_test::kLayouts) {
    SCOPED_TRACE(m.model);
    sim::Sensor sensor(config(m.model));
    startStreaming(sensor);
    ASSERT_TRUE(send(sensor, {2, 3}));
    const auto lit = read(sensor);
    ASSERT_EQ(lit.size(), m.lineBytes);
    const auto all = decode(m, lit);
    EXPECT_EQ(all.type, 0xABCD);
    EXPECT_EQ(all.row, (std::array<std::uint8_t, 4>{}));
    for (int c = 0; c < m.cameras; ++c) EXPECT_EQ(all.status0[static_cast<std::size_t>(c)] & 1, 1);
    // Switch one light line off at a time: only that camera's decoded line goes dark.
    for (int dark = 0; dark < m.cameras; ++dark) {
      // A 'D' value of 1 switches off that camera's light line. Its peak must drop below 20 and
      // its status0 bit 0 must clear, while the other cameras stay above 150.
      ASSERT_TRUE(send(sensor, {'D', address(dark), 1}));
      const auto d = decode(m, read(sensor));
      for (int c = 0; c < m.cameras; ++c) {
        const auto& line = d.lines[static_cast<std::size_t>(c)];
        const auto peak = *std::max_element(line.begin(), line.end());
        if (c == dark) {
          EXPECT_LT(peak, 20) << "camera " << c;
          EXPECT_EQ(d.status0[static_cast<std::size_t>(c)] & 1, 0);
        } else {
          EXPECT_GT(peak, 150) << "camera " << c;
        }
      }
      // Switching the line back on keeps exactly one camera dark in each pass of the loop.
      ASSERT_TRUE(send(sensor, {'D', address(dark), 0}));
    }
  }
}

TEST_F(FrameLayout, TwoDimensionalRowsCarryTheirSensorRowNumbersWithTheStatusBlock) {
  // Models 1, 7 and 8 cover the Interleaved, Halves and Sequential layouts in turn.
  for (int model : {1, 7, 8}) {
    SCOPED_TRACE(model);
    const auto& m = layoutOf(model);
    sim::Sensor sensor(config(model));
    startStreaming(sensor);
    const int rows = 30;
    const std::array<int, 4> start{100, 104, 96, 108};
    // Byte order is start0, start1, start2, row count, start3; two-camera models send 0 for
    // cameras 2 and 3.
    ASSERT_TRUE(send(sensor, {6, static_cast<std::uint8_t>(start[0]), static_cast<std::uint8_t>(start[1]),
                              static_cast<std::uint8_t>(m.cameras > 2 ? start[2] : 0), rows,
                              static_cast<std::uint8_t>(m.cameras > 2 ? start[3] : 0)}));
    ASSERT_TRUE(send(sensor, {2, 4}));
    std::array<int, 4> brightestRow{};
    std::array<int, 4> brightest{};
    std::vector<int> blockCameras;
    // Reading rows + 1 = 31 frames makes the row wrap: frame 30 shows the start row again, for
    // example 100 for camera 0.
    for (int i = 0; i < rows + 1; ++i) {
      const auto frame = read(sensor);
      ASSERT_EQ(frame.size(), m.statusBytes);
      const auto d = decode(m, frame);
      for (int c = 0; c < 4; ++c) {
        const auto cam = static_cast<std::size_t>(c);
        EXPECT_EQ(d.row[cam], c < m.cameras ? start[cam] + i % rows : 0) << "camera " << c;
        if (c >= m.cameras) continue;
        // The middle pixel (pixels / 2) serves as the brightness sample for each row.
        const int level = d.lines[cam][static_cast<std::size_t>(m.pixels / 2)];
        if (level > brightest[cam]) {
          brightest[cam] = level;
          brightestRow[cam] = d.row[cam];
        }
      }
      ASSERT_TRUE(d.block);
      blockCameras.push_back(d.block->camera);
      // 122 is the power-on light-line row, the value 'B' byte 2 reports.
      EXPECT_EQ(d.block->baseRow + d.block->vposOffset, 122);  // the camera's vpos
      // The measured line: the physical row 122 with shifts of at most one row.
      for (auto offset : d.block->rowOffsets) EXPECT_NEAR(d.block->baseRow + offset, 122, 1);
    }
    // The light line shows as the brightest row of each camera's image.
    for (int c = 0; c < m.cameras; ++c) EXPECT_NEAR(brightestRow[static_cast<std::size_t>(c)], 122, 1);
    // Status blocks go through the cameras in order, starting from camera 0 in the first frame.
    for (int c = 0; c < m.cameras; ++c) EXPECT_EQ(blockCameras[static_cast<std::size_t>(c)], c);
  }
}

// With the status block off, a two-dimensional frame ({2, 4}) is only lineBytes long but still
// carries its row, here 110.
TEST_F(FrameLayout, WithoutTheStatusBlockTwoDimensionalFramesHaveTheLineLength) {
  sim::SensorConfig cfg = config(4);
  cfg.lightLineStatusBlock = false;
  sim::Sensor sensor(cfg);
  startStreaming(sensor);
  ASSERT_TRUE(send(sensor, {6, 110, 110, 0, 20, 0}));
  ASSERT_TRUE(send(sensor, {2, 4}));
  const auto frame = read(sensor);
  EXPECT_EQ(frame.size(), layoutOf(4).lineBytes);
  EXPECT_EQ(decode(layoutOf(4), frame).row[0], 110);
}

TEST_F(FrameLayout, AReferenceFrameCarriesTheLinesWithoutShadows) {
  sim::Sensor sensor(config(8));
  startStreaming(sensor);
  ASSERT_TRUE(send(sensor, {2, 3}));
  const auto& m = layoutOf(8);
  const auto empty = decode(m, read(sensor));
  // Adding this object to the scene changes camera 0's line, so the reference frame can be told
  // apart from a live one.
  sensor.scene().add({0, 9000, 300});
  const auto touched = decode(m, read(sensor));
  EXPECT_NE(touched.lines[0], empty.lines[0]);
  // Only the next frame is a reference frame: type 0xAB02 with the empty-scene lines. The frame
  // after it is back to 0xABCD.
  sensor.requestReferenceFrame();
  const auto frame = read(sensor);
  ASSERT_EQ(frame.size(), m.lineBytes);
  const auto reference = decode(m, frame);
  EXPECT_EQ(reference.type, 0xAB02);
  EXPECT_EQ(reference.lines, empty.lines);
  EXPECT_EQ(decode(m, read(sensor)).type, 0xABCD);
}

TEST_F(FrameLayout, InvertingALineMirrorsIt) {
  sim::Sensor sensor(config(4));
  sensor.scene().add({-5000, 12000, 250});
  startStreaming(sensor);
  ASSERT_TRUE(send(sensor, {2, 3}));
  const auto& m = layoutOf(4);
  const auto normal = decode(m, read(sensor));
  // Clearing the horizontal invert on camera 0 reverses its line pixel for pixel and leaves camera
  // 1's untouched.
  ASSERT_TRUE(send(sensor, {'I', address(0), 0}));  // the model's own orientation is 1
  const auto mirrored = decode(m, read(sensor));
  EXPECT_TRUE(std::equal(normal.lines[0].begin(), normal.lines[0].end(), mirrored.lines[0].rbegin()));
  EXPECT_EQ(normal.lines[1], mirrored.lines[1]);
}

TEST_F(FrameLayout, VerticalInvertFlipsTheImageRows) {
  sim::SensorConfig cfg = config(4);
  cfg.lightLines[0] = cfg.lightLines[1] = {122, {0, 0, 0, 0}, 25, 45};  // level at row 122
  sim::Sensor sensor(cfg);
  startStreaming(sensor);
  ASSERT_TRUE(send(sensor, {'J', address(0), 1}));  // the model's own orientation is 0
  // Camera 0 scans rows 128..137 and camera 1 rows 118..127 over ten frames, so 133 and 122 both
  // fall inside. Pixel 800 is the middle of a 1600-pixel line.
  ASSERT_TRUE(send(sensor, {6, 128, 118, 0, 10, 0}));
  ASSERT_TRUE(send(sensor, {2, 4}));
  const auto& m = layoutOf(4);
  // The light line at row 122 shows at row 254 + 1 - 122 = 133 of camera 0's flipped image
  // and at row 122 of camera 1's.
  std::array<int, 2> brightestAt{};
  std::array<int, 2> brightest{};
  for (int i = 0; i < 10; ++i) {
    const auto d = decode(m, read(sensor));
    for (std::size_t c = 0; c < 2; ++c) {
      if (d.lines[c][800] > brightest[c]) {
        brightest[c] = d.lines[c][800];
        brightestAt[c] = d.row[c];
      }
    }
  }
  EXPECT_EQ(brightestAt[0], 133);
  EXPECT_EQ(brightestAt[1], 122);
}

TEST_F(FrameLayout, FrameFaultsChangeLengthOrType) {
  sim::Sensor sensor(config(3));
  startStreaming(sensor);
  ASSERT_TRUE(send(sensor, {2, 3}));
  const auto& m = layoutOf(3);
  sensor.faults().frameFault = sim::FrameFault::Short;
  // Short drops 7 bytes and Long adds 13. Corrupt keeps the length but changes the type word at
  // byte 30.
  EXPECT_EQ(read(sensor).size(), m.lineBytes - 7);
  sensor.faults().frameFault = sim::FrameFault::Long;
  EXPECT_EQ(read(sensor).size(), m.lineBytes + 13);
  sensor.faults().frameFault = sim::FrameFault::Corrupt;
  const auto corrupt = read(sensor);
  EXPECT_EQ(corrupt.size(), m.lineBytes);
  EXPECT_NE(sim_test::u16(corrupt, 30), 0xABCD);
}

}  // namespace
