#pragma once

// The area panel's arithmetic: where the read-out line lies in a camera's 2D image, and the
// 32-bit picture of the image with its overlays. Kept apart from the window so both can be
// checked on their own.
#include <cstdint>
#include <vector>

#include "device/dev_records.h"
#include "engine/sensor_spec.h"
#include "win/types.h"

// Per channel (a x alpha + b x (255 - alpha) + 127) / 255.
COLORREF BlendColor(int alpha, COLORREF a, COLORREF b);

// The image row under the light line at every pixel (n entries); `statusReadout` tells whether
// they came from the sensor's light-line status rather than the peak record.
std::vector<std::int16_t> ComputeReadoutRows(const SensorSpec& spec, const PeakRecord& peak,
                                             const LightLineStatus& status, int windowStart,
                                             int& statusReadout);

struct AreaOverlay {
  bool hidden;
  bool statusReadout;
  int first;  // detection window, pixels
  int last;
  int peakSegments[2];  // -1 for none
  int segmentWidth;
};

// The image (rows x n bytes, row 0 first) as 32-bit pixels with red in the low byte, row r of the
// buffer being image row r, and the read-out line taken from it. Overlay pixels that fall outside
// the image are left out.
void RenderAreaImage(const BYTE* const* image, int rows, int pixels, const std::int16_t* readoutRows,
                     const AreaOverlay& overlay, DWORD* pixelsOut, BYTE* readoutLine);
