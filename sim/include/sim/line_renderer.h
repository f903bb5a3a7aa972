#pragma once

// The camera samples of one frame: reference lines (the light without fingers), live lines
// (with their shadows) and rows of the 2D image. Levels follow the camera's settings: the dark
// level rises with offset (by gain/16 per unit, the slope the host's offset adjustment assumes),
// the light scales with gain, integration width and LED intensity until the 8-bit samples
// saturate, and fades when the rows the camera reads (vpos and shifts) miss its physical light line.
#include <cstdint>
#include <vector>

#include "sim/camera_bench.h"
#include "sim/model_table.h"
#include "sim/noise.h"
#include "sim/optics.h"
#include "sim/sensor_config.h"
#include "sim/settings.h"

namespace sim {

// Row of a light line at a segment: linear between its points (3 points: segment 0, peakseg, the
// last segment; 4 points: segment 0, peakseg, peakseg2, the last segment).
double lightLineRow(int points, double vpos, const std::array<int, 4>& shift, int peakseg, int peakseg2,
                    int segment, int segments);

class LineRenderer {
 public:
  // bench: what the camera-module bench adds (camera_bench.h); null for none.
  LineRenderer(const ModelInfo& model, const SensorSettings& settings, const SensorConfig& config,
               const Bench* bench = nullptr);

  double darkLevel(int camera) const;
  // The dark level of one pixel column, the bench's own where it gives one.
  double darkLevel(int camera, int pixel) const;
  // Light at each pixel of the camera's line above the dark level, before saturation.
  std::vector<double> light(int camera, bool throughReadRows) const;
  // Part of the light the shadows take at a pixel, 0 to 1.
  double shadowAt(int camera, const std::vector<ShadowSpan>& spans, double pixel) const;

  std::vector<std::uint8_t> reference(int camera, Noise& noise) const;
  std::vector<std::uint8_t> live(int camera, const std::vector<ShadowSpan>& spans, Noise& noise) const;
  // Row 1 .. image rows of the camera's image sensor.
  std::vector<std::uint8_t> imageRow(int camera, int row, const std::vector<ShadowSpan>& spans,
                                     Noise& noise) const;
  // Row of the camera's physical light line at a segment.
  double physicalRow(int camera, int segment) const;
  // The light the alignment lights of the light-line pattern add to a row of the 2D image
  // (sim/alignment_lights.h).
  std::vector<double> alignmentRow(int camera, int row) const;

 private:
  // Where a camera's shadow edges put their ramps (exact mode): the same for every pixel.
  struct ShadowEdges {
    double level = 0;
    double ramp = 0;
  };
  ShadowEdges shadowEdges(int camera) const;
  double shadeAt(const ShadowEdges& edges, const std::vector<ShadowSpan>& spans, double pixel) const;
  std::vector<std::uint8_t> finish(int camera, const std::vector<double>& values, Noise& noise) const;
  double readRow(int camera, int segment) const;
  // Peak light above the dark level at the camera's gain, integration width and LED intensity.
  double lightScale(int camera) const;
  // The dark level's rise with offset, gain / 16 per unit.
  double offsetLift(int camera) const;

  const ModelInfo& model_;
  const SensorSettings& settings_;
  const SensorConfig& config_;
  const Bench* bench_;
};

}  // namespace sim
