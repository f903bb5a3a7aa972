/*
 * Checks the device's frame parsing against frames built by the simulator's own encoder. It covers
 * each model's line frame split into per-camera lines, and four-camera frames that arrive only in
 * part. It also covers the header's row numbers and frame type, the light-line status block with
 * its marker and camera checks, and timing-frame validation by length, kind and payload size.
 * Lines carry the pattern from pixel(), so a misplaced byte shows up as a wrong value. Outputs are
 * prefilled with 0xEE so that any line the parser must not touch can be checked.
 */
#include "device/frame_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "device/sensor_models.h"
#include "sim/frame_builder.h"
#include "sim/model_table.h"

namespace {

// A pixel value that differs between cameras and between neighbouring pixels.
BYTE pixel(int camera, int x) {
  // x * 7 repeats every 256 pixels once truncated to a byte, and x >> 8 breaks that repeat:
  // pixel(0, 0) is 0 but pixel(0, 256) is 1793 truncated, which is 1.
  return static_cast<BYTE>(camera * 61 + x * 7 + (x >> 8));
}

// Only the model's own cameras get a line, and each line holds model.pixels values.
sim::LineFrameContent patternedContent(const sim::ModelInfo& model) {
  sim::LineFrameContent content;
  for (int c = 0; c < model.cameras; ++c) {
    content.lines[c].resize(model.pixels);
    for (int x = 0; x < model.pixels; ++x) content.lines[c][x] = pixel(c, x);
  }
  return content;
}

// Every model's line layout, against the simulated sensor's own frame encoder.
class LineSplit : public ::testing::TestWithParam<int> {};

TEST_P(LineSplit, GivesEveryCameraItsLine) {
  const int id = GetParam();
  const sim::ModelInfo& model = sim::modelInfo(id);
  auto device = CreateTouchDevice(id);
  const std::vector<std::uint8_t> frame = sim::buildLineFrame(model, patternedContent(model));
  // The built frame must match the size the device expects, so the split reads exactly one whole
  // frame.
  ASSERT_EQ(frame.size(), device->GetFrameSizes()->lineFrame);

  // All four outputs are allocated even for two-camera models. The lines of cameras the model
  // lacks must keep their 0xEE fill.
  std::vector<std::vector<BYTE>> lines(4, std::vector<BYTE>(model.pixels, 0xEE));
  BYTE* out[4] = {lines[0].data(), lines[1].data(), lines[2].data(), lines[3].data()};
  // Four-camera models are split with the received byte count. Other models fill only the first
  // two outputs.
  if (model.cameras == 4) {
    device->SplitWavePacket4(frame.data(), static_cast<DWORD>(frame.size()), out);
  } else {
    device->SplitWavePacket2(frame.data(), out[0], out[1]);
  }
  for (int c = 0; c < 4; ++c) {
    for (int x = 0; x < model.pixels; ++x) {
      const BYTE expected = c < model.cameras ? pixel(c, x) : 0xEE;
      ASSERT_EQ(lines[c][x], expected) << "camera " << c << " pixel " << x;
    }
  }
}

// Runs once for each of models 1 to 8, naming each instance "Model" plus its number.
INSTANTIATE_TEST_SUITE_P(Models, LineSplit, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8),
                         [](const auto& info) { return "Model" + std::to_string(info.param); });

TEST(LineSplit, FourCameraFrameFillsOnlyTheLinesItHoldsCompletely) {
  const sim::ModelInfo& model = sim::modelInfo(8);
  auto device = CreateTouchDevice(8);
  const std::vector<std::uint8_t> frame = sim::buildLineFrame(model, patternedContent(model));
  const DWORD pixels = model.pixels;
  struct Case {
    DWORD received;
    int filled;
  };
  // Nothing is filled until 64 + pixels bytes have arrived, and each further whole line fills one
  // more camera. With 64 + 2 * pixels + 10 bytes, only 10 bytes of the third line are present, so
  // it stays untouched.
  for (const Case& c :
       {Case{0, 0}, Case{63, 0}, Case{64, 0}, Case{64 + pixels - 1, 0}, Case{64 + pixels, 1},
        Case{64 + 2 * pixels + 10, 2}, Case{64 + 4 * pixels - 1, 3}, Case{64 + 4 * pixels, 4}}) {
    std::vector<std::vector<BYTE>> lines(4, std::vector<BYTE>(pixels, 0xEE));
    BYTE* out[4] = {lines[0].data(), lines[1].data(), lines[2].data(), lines[3].data()};
    device->SplitWavePacket4(frame.data(), c.received, out);
    for (int cam = 0; cam < 4; ++cam) {
      const bool filled = cam < c.filled;
      EXPECT_EQ(lines[cam][0], filled ? pixel(cam, 0) : 0xEE) << c.received << " camera " << cam;
      EXPECT_EQ(lines[cam][pixels - 1], filled ? pixel(cam, pixels - 1) : 0xEE)
          << c.received << " camera " << cam;
    }
  }
}

TEST(FrameHeader, RowNumbersStandInTheHeaderOrderZeroTwoOneThree) {
  const sim::ModelInfo& model = sim::modelInfo(8);
  sim::LineFrameContent content = patternedContent(model);
  content.rowNumbers = {11, 22, 33, 44};
  const std::vector<std::uint8_t> frame = sim::buildLineFrame(model, content);
  // RowNumber(frame, c) must return camera c's own number, whatever header slot holds it.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(frame::RowNumber(frame.data(), c), content.rowNumbers[c]);
  EXPECT_EQ(frame::FrameType(frame.data()), frame::kTypeCameraLines);
}

TEST(FrameHeader, LightLineStatusBlockIsReadOnlyWithItsMarkerAndACamera) {
  const sim::ModelInfo& model = sim::modelInfo(2);
  auto device = CreateTouchDevice(2);
  sim::LineFrameContent content = patternedContent(model);
  content.rowNumbers = {5, 5, 0, 0};
  sim::LightLineStatusBlock block;
  block.camera = 1;
  block.vposOffset = 7;
  block.baseRow = 0x0123;
  for (int s = 0; s < model.segments; ++s) block.rowOffsets.push_back(static_cast<std::uint8_t>(s * 3));
  content.statusBlock = block;
  std::vector<std::uint8_t> frame = sim::buildLineFrame(model, content);
  // A frame carrying a status block has the device's status-frame size, not its line-frame size.
  ASSERT_EQ(frame.size(), device->GetFrameSizes()->statusFrame);

  int camera = -1;
  LightLineStatus status{};
  ASSERT_TRUE(frame::ReadLightLineStatus(*device->GetSpec(), frame.data(), camera, status));
  EXPECT_EQ(camera, 1);
  EXPECT_EQ(status.vposOffset, 7);
  EXPECT_EQ(status.baseRow, 0x0123);
  EXPECT_EQ(status.rowOffsets[0], 0);
  // Segment s carries offset s * 3, so index 49 holds 147.
  EXPECT_EQ(status.rowOffsets[49], 147);

  // The block starts after model.packets + 1 blocks of 64 bytes. Its camera byte is at offset 2
  // and its marker's low byte at offset 0.
  const std::size_t at = (model.packets + 1) * 64;
  frame[at + 2] = 4;  // no such camera
  EXPECT_FALSE(frame::ReadLightLineStatus(*device->GetSpec(), frame.data(), camera, status));
  // The camera is restored so that the next check fails on the marker alone.
  frame[at + 2] = 0;
  frame[at] = 0x02;  // marker 0x7002
  EXPECT_FALSE(frame::ReadLightLineStatus(*device->GetSpec(), frame.data(), camera, status));
}

TEST(FrameHeader, TimingFramesAgreeInLengthKindAndPayload) {
  std::vector<sim::TimingRecord> records(20);
  const std::vector<std::uint8_t> good = sim::buildTimingFrame(1, records);
  int count = 0;
  ASSERT_TRUE(frame::CheckTimingFrame(good.data(), static_cast<DWORD>(good.size()), &count));
  EXPECT_EQ(count, 20);

  // A length one byte short of the frame's own count is rejected.
  EXPECT_FALSE(frame::CheckTimingFrame(good.data(), static_cast<DWORD>(good.size()) - 1));
  std::vector<std::uint8_t> bad = good;
  bad[frame::kRecordKind] = 17;
  EXPECT_FALSE(frame::CheckTimingFrame(bad.data(), static_cast<DWORD>(bad.size())));
  bad = good;
  // A payload that would run past the last whole block.
  const WORD blocks = frame::ReadU16(good.data(), frame::kBlockCount);
  // The length is one byte more than (blocks - 1) * 64: with 3 blocks it would be 129.
  const WORD tooLong = static_cast<WORD>((blocks - 1) * 64 + 1);
  bad[frame::kPayloadLength] = static_cast<BYTE>(tooLong);
  bad[frame::kPayloadLength + 1] = static_cast<BYTE>(tooLong >> 8);
  EXPECT_FALSE(frame::CheckTimingFrame(bad.data(), static_cast<DWORD>(bad.size())));
  // No whole block at all.
  std::vector<std::uint8_t> empty(64, 0);
  empty[frame::kRecordKind] = 16;
  empty[frame::kBlockCount] = 1;
  // One block and no payload make a valid 64-byte frame.
  EXPECT_TRUE(frame::CheckTimingFrame(empty.data(), 64));
  empty[frame::kBlockCount] = 0;
  empty[frame::kExtraBytes] = 64;
  // With zero blocks and 64 extra bytes, the same length is rejected.
  EXPECT_FALSE(frame::CheckTimingFrame(empty.data(), 64));
}

}  // namespace
