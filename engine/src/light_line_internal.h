#pragma once

// The module state of the light-line auto-adjust, shared by its fitting and stepping halves.
#include "engine/light_line_adjust.h"

namespace adj {

struct StepState {
  std::int32_t state;
  std::int32_t camera;
  std::int16_t row;  // image row being processed
  std::int16_t step;
  std::int16_t count;
  std::int16_t limit;
};

enum class RefineStage { Idle, Capture, Search, CaptureCheck, Verify };

struct Module {
  const std::uint8_t* image = nullptr;
  int rows = 0;
  int pixelsPerLine = 0;
  AdjStatEntry (*stats)[kAdjSegments] = nullptr;
  const std::uint16_t* region[4] = {};

  StepState step{};
  int scanStatus = 0;  // 0 running, 1 found in the first range, 2 in the full range, 3 missing
  bool fullRange = false;
  int scanEnd = 0;
  int brightRow = -1;
  int brightSum = 0;
  int darkRow = -1;
  int darkSum = 65535;
  int firstCapturedRow = 0;
  const int* phases = nullptr;
  int phasePos = 0;
  AdjLineRecord work{};
  AdjRowTable workTable{};

  RefineStage refine = RefineStage::Idle;
  AdjRowTable refineStart{};
};

Module& M();

// Image row r, or null outside the image.
const std::uint8_t* ImageRow(int r);
// The window clamped to the line and to the segments.
struct Span {
  int first;
  int last;
  int width;
  int segments;
  bool empty() const { return last < first; }
  int firstSegment() const { return first / width; }
  int lastSegment() const { return last / width; }
  int pixelsIn(int segment) const;
};
Span WindowSpan(const SensorSpec& config, const AdjWindow& window);
int PointCount(const SensorSpec& config);

}  // namespace adj
