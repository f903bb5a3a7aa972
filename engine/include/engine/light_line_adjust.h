#pragma once

// The light-line auto-adjust: finds where the bright band of the light guide runs through a
// camera's image and expresses it as the camera's line-position record (base row, break
// segments, row offsets at the control segments). Driven step by step by the light-line adjust
// debug window; all its state is module-level.
#include <cstdint>

#include "engine/sensor_spec.h"

constexpr int kAdjSegments = 50;  // segments of a light line
constexpr int kAdjStatRows = 13;  // statistics rows (slots)
constexpr int kAdjOffsetLimit = 20;

struct AdjLineRecord {
  std::int16_t vpos;
  std::uint8_t peakseg;
  std::uint8_t peakseg2;
  std::int8_t shift[4];   // at segment 0, peakseg, (peakseg2,) the last segment
  std::uint16_t fine[2];  // fine offsets, four signed nibbles each; always 0
  std::uint8_t fine2;
};

struct AdjRowTable {
  std::int16_t lift;   // added to every offset so that none is negative
  std::uint16_t base;  // vpos - lift
  std::uint8_t offset[kAdjSegments];
};

struct AdjStatEntry {
  std::uint8_t average;
  std::uint8_t minimum;
  std::uint8_t first;  // first pixel of the segment's part of the window
  std::uint8_t last;
};

// The statistics of the captured rows: [slot][segment].
using AdjRowStats = AdjStatEntry[kAdjStatRows][kAdjSegments];
constexpr int kAdjStatsSize = static_cast<int>(sizeof(AdjRowStats));

// The selected camera's detection window and lowest reference level (of CalcParams).
struct AdjWindow {
  int first;
  int last;
  int mlvl;
};

struct AdjBandPair {
  std::int16_t r1;
  std::int16_t r2;
};

struct AdjFit {
  double slope;
  double intercept;
  double residual;
  double correlation;
};

struct AdjSearchResult {
  int improved;
  int startScore;
  int bestScore;
};

// The image the steps read: one stored camera line per row, kept by the debug window.
void AdjSetImage(const std::uint8_t* pixels, int rows, int pixelsPerLine);
void AdjSetWorkBuffer(void* buffer, int size);
// Zeroes the statistics.
void AdjClearWorkBuffer();
// verticalSmoother: the camera's capture setting, read when a fine search picks its step.
void AdjSetRegion(int camera, const std::uint16_t* verticalSmoother);
const std::uint16_t* AdjGetRegion(int camera);
// Forgets every sequence, scan, region, image and buffer.
void AdjResetEngine();

void AdjStartSequence(int sequence, int camera, const AdjLineRecord& record);
// 0 continue (done: the sequence finished and `record` holds its result), 1 failed.
int AdjStep(const SensorSpec& config, int* done, AdjLineRecord& record, const AdjWindow& window,
            AdjRowTable& table, AdjBandPair* band);
// 0, or 1 for a point count other than 3 and 4.
int AdjApplyLineModel(const SensorSpec& config, const AdjLineRecord& record, const AdjWindow& window,
                      AdjRowTable& table);
int AdjStepRefine(const SensorSpec& config, int camera, int* startFlag, int* done, AdjLineRecord& record,
                  const AdjWindow& window, AdjRowTable& table);
// 1 with the brightest scanned row when the light line was found.
int AdjGetScanResult(int* row);
int AdjGetFirstCapturedRow();

// The pieces.
int AdjBuildRowTable(const SensorSpec& config, const AdjLineRecord& record, AdjRowTable& table);
void AdjCaptureSegmentStats(const std::uint8_t* row, int slot, int segment, int from, int to, int width);
void AdjCaptureRow(const SensorSpec& config, const std::uint8_t* row, const AdjWindow& window);
void AdjFindLineRows(int firstSegment, int lastSegment, AdjBandPair* pairs);
// 1 with the fit, 0 for fewer than two segments.
int AdjFitLine(const AdjBandPair* pairs, int from, int to, AdjFit* fit);
int AdjFitLineModel(const SensorSpec& config, AdjLineRecord& record, const AdjWindow& window,
                    AdjBandPair* band);
// slots: the path's slot per segment (absolute) or its row offset from the base (relative).
int AdjScoreRowTable(const SensorSpec& config, const AdjRowTable& table, bool absolute,
                     const AdjWindow& window);
int AdjScorePath(const SensorSpec& config, const int* slots, const AdjWindow& window);
AdjSearchResult AdjSearchOffsets3(const SensorSpec& config, AdjLineRecord& record, const AdjWindow& window,
                                  AdjRowTable& table, int mode, int step);
AdjSearchResult AdjSearchOffsets4(const SensorSpec& config, AdjLineRecord& record, const AdjWindow& window,
                                  AdjRowTable& table, int mode, int step);
