/*
 * Checks the colour blend, the per-pixel read-out rows worked out from peak records or from a
 * sensor's status block, and the drawing of the area image with its overlays. Spec builds a sensor
 * description whose segment count follows from pixels and segment width, and SegmentRows takes one
 * row per segment for compact expectations. Render puts the output picture between guard words, so
 * that any write outside the picture shows up as a changed guard.
 */
#include "app/area_image_math.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// These are the overlay colours the drawing must produce: kWindow for window and peak marks,
// kReadout for read-out pixels.
constexpr COLORREF kWindow = RGB(210, 237, 0);
constexpr COLORREF kReadout = RGB(220, 240, 0);

SensorSpec Spec(int points, int pixels, int segmentWidth) {
  SensorSpec spec{};
  spec.lightLinePoints = points;
  spec.pixelsPerLine = static_cast<std::uint16_t>(pixels);
  spec.segmentWidth = static_cast<std::uint16_t>(segmentWidth);
  // The segment count truncates, so pixels beyond whole segments belong to no segment.
  spec.segmentCount = static_cast<std::uint16_t>(pixels / segmentWidth);
  return spec;
}

// The row of each segment (its first pixel).
std::vector<int> SegmentRows(const std::vector<std::int16_t>& rows, int segmentWidth) {
  std::vector<int> out;
  for (std::size_t i = 0; i < rows.size(); i += segmentWidth) out.push_back(rows[i]);
  return out;
}

TEST(AreaImageMath, BlendRoundsEachChannel) {
  // Alpha 150 of 255 rounds each channel: 210 * 150 / 255 = 123.5 gives 124, and with a grey of
  // 100 behind it red is 123.5 + 41.2, which gives 165.
  EXPECT_EQ(BlendColor(150, kWindow, RGB(0, 0, 0)), RGB(124, 139, 0));
  EXPECT_EQ(BlendColor(150, kWindow, RGB(100, 100, 100)), RGB(165, 181, 41));
  EXPECT_EQ(BlendColor(255, kWindow, RGB(9, 9, 9)), kWindow);
  EXPECT_EQ(BlendColor(0, kWindow, RGB(9, 8, 7)), RGB(9, 8, 7));
}

TEST(AreaImageMath, ThreePointRowsInterpolateBetweenTheAnchors) {
  const SensorSpec spec = Spec(3, 40, 4);  // 10 segments
  PeakRecord peak{};
  peak.vpos = 120;
  peak.shift0 = 0;
  peak.shift1 = 5;   // segment 4
  peak.shift2 = -4;  // segment 9
  peak.peakseg = 4;
  int fromStatus = 1;
  // The base row is vpos less the value passed in, 120 - 100 = 20; anchors sit at segment 0, the
  // peak segment and the last segment.
  const auto rows = ComputeReadoutRows(spec, peak, LightLineStatus{}, 100, fromStatus);
  // An empty status is not used, so the flag drops back to 0 even though it started at 1.
  EXPECT_EQ(fromStatus, 0);
  // 20 -> 25 over 4 segments, 25 -> 16 over 5 (halves away from zero).
  EXPECT_EQ(SegmentRows(rows, 4), (std::vector<int>{20, 21, 23, 24, 25, 23, 21, 20, 18, 16}));
  // Every pixel of a segment shares its row: pixels 8 to 11 form segment 2, at row 23.
  for (int j = 0; j < 4; ++j) EXPECT_EQ(rows[8 + j], 23);
}

TEST(AreaImageMath, FourPointRowsUseTheSecondPeakSegment) {
  const SensorSpec spec = Spec(4, 32, 4);  // 8 segments
  PeakRecord peak{};
  peak.vpos = 50;
  peak.shift0 = -2;
  peak.shift1 = 0;
  peak.shift2 = 2;
  peak.shift3 = 0;
  peak.peakseg = 2;
  peak.peakseg2 = 5;
  int fromStatus = 0;
  const auto rows = ComputeReadoutRows(spec, peak, LightLineStatus{}, 40, fromStatus);
  // Four anchors sit at segment 0 (10 - 2 = 8), peakseg 2 (10), peakseg2 5 (12) and the last
  // segment 7 (10); segment 3 is 10 + 2/3, which rounds to 11.
  EXPECT_EQ(SegmentRows(rows, 4), (std::vector<int>{8, 9, 10, 11, 11, 12, 11, 10}));
}

TEST(AreaImageMath, MatchingStatusGivesTheSensorsRows) {
  const SensorSpec spec = Spec(3, 12, 4);
  PeakRecord peak{};
  peak.vpos = 130;
  peak.peakseg = 1;
  LightLineStatus status{};
  status.baseRow = 120;
  status.vposOffset = 10;
  status.rowOffsets[0] = 3;
  status.rowOffsets[1] = 4;
  status.rowOffsets[2] = 6;
  int fromStatus = 0;
  // The status matches because base 120 plus offset 10 equals vpos 130; the rows are 120 + 3, 4, 6
  // less 100.
  EXPECT_EQ(SegmentRows(ComputeReadoutRows(spec, peak, status, 100, fromStatus), 4),
            (std::vector<int>{23, 24, 26}));
  EXPECT_EQ(fromStatus, 1);

  // A status measured at another vpos, or one that puts a row above the window, is not used.
  peak.vpos = 131;
  ComputeReadoutRows(spec, peak, status, 100, fromStatus);
  EXPECT_EQ(fromStatus, 0);
  peak.vpos = 130;
  // With 124 passed in, segment 0's row 123 lies above the window, so the status is rejected.
  ComputeReadoutRows(spec, peak, status, 124, fromStatus);
  EXPECT_EQ(fromStatus, 0);
}

// A rendered picture inside a guarded block: the words around it must stay untouched.
struct Render {
  static constexpr DWORD kGuard = 0xDEADBEEF;
  Render(int rows, int pixels) : rows(rows), pixels(pixels), block(rows * pixels + 2 * kPad, kGuard) {}
  DWORD* out() { return block.data() + kPad; }
  DWORD at(int r, int c) const { return block[kPad + r * pixels + c]; }
  bool guardsIntact() const {
    for (int i = 0; i < kPad; ++i) {
      if (block[i] != kGuard || block[block.size() - 1 - i] != kGuard) return false;
    }
    return true;
  }
  static constexpr int kPad = 64;
  int rows, pixels;
  std::vector<DWORD> block;
};

TEST(AreaImageMath, OverlaysOutsideTheImageTouchNothingOutsideIt) {
  constexpr int kRows = 5, kPixels = 6;  // smaller than the 4 x 3 status mark
  std::vector<std::vector<BYTE>> image(kRows, std::vector<BYTE>(kPixels));
  std::vector<const BYTE*> rows;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kPixels; ++c) image[r][c] = static_cast<BYTE>(r * 10 + c);
    rows.push_back(image[r].data());
  }
  // Read-out rows above and below the image, and one inside it.
  const std::vector<std::int16_t> readout = {-1, 2, 5, 40, 0, 4};
  AreaOverlay overlay{false, true, 4, kPixels - 1, {1, 9}, 4};  // last + 1 and a segment past the end
  Render render(kRows, kPixels);
  // One extra byte past the read-out line shows whether the function writes beyond kPixels.
  std::vector<BYTE> line(kPixels + 1, 0xEE);
  RenderAreaImage(rows.data(), kRows, kPixels, readout.data(), overlay, render.out(), line.data());
  EXPECT_TRUE(render.guardsIntact());
  EXPECT_EQ(line[kPixels], 0xEE);
  EXPECT_EQ(line[0], 0);   // row -1 lies outside
  EXPECT_EQ(line[1], 21);  // image[2][1]
  EXPECT_EQ(line[2], 0);   // row 5 lies outside
  // Column 5 reads row 4 of the image, whose value is 4 * 10 + 5.
  EXPECT_EQ(line[5], 45);

  EXPECT_EQ(render.at(0, 0), 0u);  // grey 0 untouched
  // Multiplying by 65793 (0x010101) copies the grey value into all three channels.
  EXPECT_EQ(render.at(1, 0), 10u * 65793u);
  // The peak segment 1 covers columns 4 and 5, the window columns then cover them, and the
  // read-out pixels go over everything.
  EXPECT_EQ(render.at(1, 4), kWindow);
  EXPECT_EQ(render.at(3, 5), kWindow);
  // Column 4's read-out row is 0 and column 1's is 2, so those pixels take the read-out colour
  // over the window marks.
  EXPECT_EQ(render.at(0, 4), kReadout);
  EXPECT_EQ(render.at(2, 1), kReadout);
}

TEST(AreaImageMath, HiddenOverlaysLeaveTheGreyImage) {
  constexpr int kRows = 8, kPixels = 10;
  std::vector<BYTE> flat(kRows * kPixels, 100);
  std::vector<const BYTE*> rows;
  for (int r = 0; r < kRows; ++r) rows.push_back(flat.data() + r * kPixels);
  const std::vector<std::int16_t> readout(kPixels, 3);
  AreaOverlay overlay{true, true, 1, 7, {0, -1}, 5};
  Render render(kRows, kPixels);
  std::vector<BYTE> line(kPixels);
  RenderAreaImage(rows.data(), kRows, kPixels, readout.data(), overlay, render.out(), line.data());
  for (int r = 0; r < kRows; ++r) {
    // While hidden is set, every pixel is the plain grey, even where the read-out rows point.
    for (int c = 0; c < kPixels; ++c) EXPECT_EQ(render.at(r, c), 100u * 65793u);
  }
  overlay.hidden = false;
  RenderAreaImage(rows.data(), kRows, kPixels, readout.data(), overlay, render.out(), line.data());
  const COLORREF grey = 100u * 65793u;
  EXPECT_EQ(render.at(7, 4), BlendColor(150, kWindow, grey));                            // peak segment 0
  EXPECT_EQ(render.at(5, 6), BlendColor(150, kWindow, grey));                            // the status mark
  // Where the peak segment and the status mark overlap, the window colour is blended twice.
  EXPECT_EQ(render.at(5, 4), BlendColor(150, kWindow, BlendColor(150, kWindow, grey)));  // both
  EXPECT_EQ(render.at(7, 6), grey);
  EXPECT_EQ(render.at(5, 8), kWindow);  // last + 1
  EXPECT_EQ(render.at(3, 6), kReadout);
}

}  // namespace
