/*
 * Builds the pixels of the 2D area image. ComputeReadoutRows picks, for each pixel column, the
 * image row to read, taking it from the light-line status when that matches the peak record and
 * otherwise interpolating between peak anchors. RenderAreaImage turns the rows into grey pixels,
 * samples the readout line, and then draws the marks over them.
 */
#include "app/area_image_math.h"

#include <algorithm>

namespace {

constexpr COLORREF kWindowColor = RGB(210, 237, 0);
constexpr COLORREF kReadoutColor = RGB(220, 240, 0);
constexpr int kMarkAlpha = 150;

DWORD Grey(BYTE v) {
  return v * 65793u;
}

// Fills the segments strictly between two anchors, rounding to the nearest with halves away from zero.
void Interpolate(std::vector<std::int16_t>& rows, int a, int ra, int b, int rb) {
  const int length = b - a;
  if (length <= 0) return;
  const int g = rb >= ra ? length / 2 : -(length / 2);
  for (int i = a + 1; i < b; ++i)
    rows[i] = static_cast<std::int16_t>(ra + ((rb - ra) * (i - a) + g) / length);
}

}  // namespace

COLORREF BlendColor(int alpha, COLORREF a, COLORREF b) {
  // Alpha 255 gives a and 0 gives b; the +127 rounds. For example, alpha 150 with 210 over 0 gives
  // 124.
  const auto channel = [alpha](int x, int y) { return (x * alpha + y * (255 - alpha) + 127) / 255; };
  return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
             channel(GetBValue(a), GetBValue(b)));
}

std::vector<std::int16_t> ComputeReadoutRows(const SensorSpec& spec, const PeakRecord& peak,
                                             const LightLineStatus& status, int windowStart,
                                             int& statusReadout) {
  const int segments = spec.segmentCount;
  const int sw = spec.segmentWidth;
  const int n = spec.pixelsPerLine;
  std::vector<std::int16_t> segmentRows(std::max(segments, 0), 0);

  statusReadout = 0;
  // The status rows count only if they were measured at the peak's current vertical position; any
  // row above the window start drops them all.
  if (status.baseRow != 0 && status.baseRow + status.vposOffset == peak.vpos &&
      segments <= kLightLineSegments) {
    statusReadout = 1;
    for (int i = 0; i < segments; ++i) {
      const int row = status.baseRow + status.rowOffsets[i] - windowStart;
      if (row < 0) statusReadout = 0;
      segmentRows[i] = static_cast<std::int16_t>(row);
    }
  }
  if (!statusReadout && segments > 0) {
    std::fill(segmentRows.begin(), segmentRows.end(), 0);
    const int r0 = peak.vpos + peak.shift0 - windowStart;
    const int r1 = peak.vpos + peak.shift1 - windowStart;
    const int r2 = peak.vpos + peak.shift2 - windowStart;
    const int r3 = peak.vpos + peak.shift3 - windowStart;
    std::vector<std::pair<int, int>> anchors;
    // Anchors are the first segment, the peak segment or segments, and the last segment; with
    // another point count every row stays 0.
    if (spec.lightLinePoints == 3) {
      anchors = {{0, r0}, {peak.peakseg, r1}, {segments - 1, r2}};
    } else if (spec.lightLinePoints == 4) {
      anchors = {{0, r0}, {peak.peakseg, r1}, {peak.peakseg2, r2}, {segments - 1, r3}};
    }
    for (const auto& [segment, row] : anchors) {
      if (segment >= 0 && segment < segments) segmentRows[segment] = static_cast<std::int16_t>(row);
    }
    for (std::size_t k = 1; k < anchors.size(); ++k) {
      // The end anchor is limited to the last segment so that interpolation never runs past the
      // vector.
      const int a = anchors[k - 1].first, b = std::min(anchors[k].first, segments - 1);
      Interpolate(segmentRows, a, anchors[k - 1].second, b, anchors[k].second);
    }
  }

  std::vector<std::int16_t> rows(std::max(n, 0), 0);
  for (int i = 0; i < segments; ++i) {
    // Each segment's row covers its sw columns. For example, sw=4 gives columns 0 to 3 segment 0's
    // row; columns past segments*sw keep 0.
    for (int j = 0; j < sw && i * sw + j < n; ++j) rows[i * sw + j] = segmentRows[i];
  }
  return rows;
}

void RenderAreaImage(const BYTE* const* image, int rows, int pixels, const std::int16_t* readoutRows,
                     const AreaOverlay& overlay, DWORD* out, BYTE* readoutLine) {
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < pixels; ++c) out[r * pixels + c] = Grey(image[r][c]);
  }
  for (int c = 0; c < pixels; ++c) {
    const int row = readoutRows[c];
    // A readout row outside the image reads as 0, so the line always has one value per column.
    readoutLine[c] = row >= 0 && row < rows ? image[row][c] : 0;
  }
  // The readout line is filled before this return, so hidden marks do not change what is
  // broadcast.
  if (overlay.hidden) return;

  const auto blend = [&](int r, int c) {
    out[r * pixels + c] = BlendColor(kMarkAlpha, kWindowColor, out[r * pixels + c]);
  };
  if (overlay.statusReadout) {
    // A small block in the corner signals that the readout came from the light-line status.
    for (int r = 4; r <= 6 && r < rows; ++r) {
      for (int c = 4; c <= 7 && c < pixels; ++c) blend(r, c);
    }
  }
  for (const int segment : overlay.peakSegments) {
    if (segment < 0) continue;
    const int start = segment * overlay.segmentWidth;
    for (int c = std::max(start, 0); c < start + overlay.segmentWidth && c < pixels; ++c) {
      for (int r = 0; r < rows; ++r) blend(r, c);
    }
  }
  // The window columns come from the sensor's parameters; the edge columns past the line's end
  // have nothing to mark.
  for (const int c : {overlay.first, overlay.first + 1, overlay.last, overlay.last + 1}) {
    if (c < 0 || c >= pixels) continue;
    for (int r = 0; r < rows; ++r) out[r * pixels + c] = kWindowColor;
  }
  // Readout pixels are drawn last, so they stay visible over every other mark.
  for (int c = 0; c < pixels; ++c) {
    const int row = readoutRows[c];
    if (row >= 0 && row < rows) out[row * pixels + c] = kReadoutColor;
  }
}
