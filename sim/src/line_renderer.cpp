/*
 * Turns a sensor's settings, its physical light lines and finger shadows into each camera's 8-bit
 * samples. light() gives the LED's light along the line, scaled by gain, integration width and LED
 * intensity against the model's values, and optionally faded where the rows read miss the physical
 * light line. reference(), live() and imageRow() add dark level, shadows, alignment lights and
 * bench effects to it, and all three end in finish(), which adds noise, rounds, clamps and
 * mirrors. Shadow edges follow the configured mode.
 */
#include "sim/line_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/alignment_lights.h"

namespace sim {
namespace {

constexpr double kLightAtDefaults = 212.0;  // peak light over the dark level at power-on settings
constexpr double kDarkBase = 8.0;
constexpr double kReadRowSpread = 6.0;  // rows: how far vpos may miss the light line
constexpr double kBandSpread = 1.5;     // rows: thickness of the light line in the 2D image
constexpr double kRampPixels = 8.0;     // exact mode: shortest edge ramp

double interpolate(double x0, double y0, double x1, double y1, double x) {
  // A zero-length piece yields its end value: peakseg 0 gives segment 0 the offset shift[1].
  if (x1 <= x0) return y1;
  return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

// The light's fall-off from the middle of the line to its ends. Every frame renders it, so it is
// worked out once per line length.
const std::vector<double>& lightShape(int pixels) {
  // Cached per thread and rebuilt only when the pixel count changes; the returned reference stays
  // valid until a call with another count on the same thread. Values run from about 0.68 at the
  // ends to 1.0 mid-line.
  thread_local std::vector<double> shape;
  if (shape.size() != static_cast<std::size_t>(pixels)) {
    shape.resize(static_cast<std::size_t>(pixels));
    for (int p = 0; p < pixels; ++p)
      shape[static_cast<std::size_t>(p)] = 0.68 + 0.32 * std::sin(std::numbers::pi * (p + 0.5) / pixels);
  }
  return shape;
}

}  // namespace

double lightLineRow(int points, double vpos, const std::array<int, 4>& shift, int peakseg, int peakseg2,
                    int segment, int segments) {
  const int lastSegment = segments - 1;
  double offset;
  // Four points make three linear pieces meeting at peakseg and peakseg2; fewer make two, ignoring
  // peakseg2 and shift[3]. With shift {0, 1, -1, 0} and peaks 25 and 45, segment 35 gets 1 + (-2)
  // x 10 / 20 = 0.
  if (points == 4) {
    if (segment <= peakseg)
      offset = interpolate(0, shift[0], peakseg, shift[1], segment);
    else if (segment <= peakseg2)
      offset = interpolate(peakseg, shift[1], peakseg2, shift[2], segment);
    else
      offset = interpolate(peakseg2, shift[2], lastSegment, shift[3], segment);
  } else if (segment <= peakseg) {
    offset = interpolate(0, shift[0], peakseg, shift[1], segment);
  } else {
    offset = interpolate(peakseg, shift[1], lastSegment, shift[2], segment);
  }
  return vpos + offset;
}

LineRenderer::LineRenderer(const ModelInfo& model, const SensorSettings& settings, const SensorConfig& config,
                           const Bench* bench)
    : model_(model), settings_(settings), config_(config), bench_(bench) {}

double LineRenderer::offsetLift(int camera) const {
  const CameraSettings& cam = settings_.cameras[static_cast<std::size_t>(camera)];
  // Offset -16 at gain 21 lowers the dark level by 21.
  return static_cast<double>(cam.offset) * cam.gain / 16.0;
}

double LineRenderer::darkLevel(int camera) const {
  // Camera 1 with zero offset sits at 9.
  return kDarkBase + camera + offsetLift(camera);
}

double LineRenderer::darkLevel(int camera, int pixel) const {
  if (!bench_) return darkLevel(camera);
  const CameraBench& bench = (*bench_)[static_cast<std::size_t>(camera)];
  // Bench dark levels replace the model's base per column; the offset lift still applies.
  return bench.darkAt(pixel, kDarkBase + camera) + offsetLift(camera);
}

double LineRenderer::physicalRow(int camera, int segment) const {
  const PhysicalLightLine& line = config_.lightLines[static_cast<std::size_t>(camera)];
  return lightLineRow(model_.lightLinePoints, line.vpos, line.shift, line.peakseg, line.peakseg2, segment,
                      model_.segments);
}

double LineRenderer::readRow(int camera, int segment) const {
  const CameraSettings& cam = settings_.cameras[static_cast<std::size_t>(camera)];
  // Widens the signed shifts to the int array lightLineRow takes.
  const std::array<int, 4> shift{cam.shift[0], cam.shift[1], cam.shift[2], cam.shift[3]};
  return lightLineRow(model_.lightLinePoints, cam.vpos, shift, cam.peakseg, cam.peakseg2, segment,
                      model_.segments);
}

double LineRenderer::lightScale(int camera) const {
  const CameraSettings& cam = settings_.cameras[static_cast<std::size_t>(camera)];
  // 212 at the model's own gain, integration width and LED intensity; LED intensity counts as 1 +
  // value, so 0 still gives light. Doubling gain doubles it: gain 42 on a gain-21 model gives 424
  // before clamping.
  return kLightAtDefaults * (static_cast<double>(cam.gain) / model_.gain) *
         (static_cast<double>(cam.integWidth) / model_.integWidth) *
         ((1.0 + settings_.ledIntensity) / (1.0 + model_.ledIntensity));
}

std::vector<double> LineRenderer::light(int camera, bool throughReadRows) const {
  const CameraSettings& cam = settings_.cameras[static_cast<std::size_t>(camera)];
  std::vector<double> out(model_.pixels, 0.0);
  // With the LED off or the pattern's light-lines bit set, the line is all zero.
  if (cam.ledOff || lightLinesOff(settings_.lightPattern)) return out;
  const double scale = lightScale(camera);
  const std::vector<double>& shape = lightShape(model_.pixels);
  // How much of the light the rows read catch depends on the segment only.
  int fadeSegment = -1;
  double fade = 1.0;
  for (int p = 0; p < model_.pixels; ++p) {
    double value = scale * shape[static_cast<std::size_t>(p)];
    if (throughReadRows) {
      const int segment = std::min<int>(p / model_.segmentWidth, model_.segments - 1);
      // Recomputed only when the segment changes; a 6-row miss fades to exp(-1), about 0.37.
      if (segment != fadeSegment) {
        const double miss = (readRow(camera, segment) - physicalRow(camera, segment)) / kReadRowSpread;
        fade = std::exp(-miss * miss);
        fadeSegment = segment;
      }
      value *= fade;
    }
    out[static_cast<std::size_t>(p)] = value;
  }
  return out;
}

LineRenderer::ShadowEdges LineRenderer::shadowEdges(int camera) const {
  ShadowEdges edges;
  // Physical mode leaves the edges at their defaults, which shadeAt then ignores.
  if (config_.shadowMode == ShadowMode::Physical) return edges;
  // The host finds an edge where the relative depth crosses (3 pv + hlvl) / 4 (pv the core
  // depth in 1/1024): put that crossing of each linear ramp on the edge.
  const double depth = config_.shadowDepth;
  const int pv = static_cast<int>(depth * 1024);
  const int hlvl = settings_.cameras[static_cast<std::size_t>(camera)].hlvl;
  // Depth 0.85 gives pv 870; with hlvl 250 the integer (2610 + 250) / 4 = 715, and level is 715 /
  // 870.4, about 0.8215.
  edges.level = std::clamp(((3 * pv + hlvl) / 4) / (depth * 1024.0), 0.05, 0.95);
  // The ramp stretches so neither side of the crossing is under 1.5 pixels: for level 0.8215, 1.5
  // / 0.1785, about 8.4, beats 8.
  edges.ramp = std::max({kRampPixels, 1.5 / (1.0 - edges.level), 1.5 / edges.level});
  return edges;
}

double LineRenderer::shadowAt(int camera, const std::vector<ShadowSpan>& spans, double p) const {
  // Works the edges out on each call; live and imageRow compute them once per line instead.
  return shadeAt(shadowEdges(camera), spans, p);
}

double LineRenderer::shadeAt(const ShadowEdges& edges, const std::vector<ShadowSpan>& spans, double p) const {
  double shade = 0;
  if (config_.shadowMode == ShadowMode::Physical) {
    // Pixel p covers [p - 0.5, p + 0.5]; coverage from overlapping spans adds up, capped at 1.
    for (const auto& s : spans) shade += std::max(0.0, std::min(p + 0.5, s.to) - std::max(p - 0.5, s.from));
    return std::min(shade, 1.0);
  }
  const double level = edges.level;
  const double ramp = edges.ramp;
  for (const auto& s : spans) {
    // Each ramp starts level x ramp before the span, so the shade equals level exactly at its
    // edge; overlapping spans take the larger shade.
    const double rise = (p - (s.from - level * ramp)) / ramp;
    const double fall = ((s.to + level * ramp) - p) / ramp;
    shade = std::max(shade, std::clamp(std::min(rise, fall), 0.0, 1.0));
  }
  return shade;
}

std::vector<std::uint8_t> LineRenderer::finish(int camera, const std::vector<double>& values,
                                               Noise& noise) const {
  std::vector<std::uint8_t> out(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Noise is added before rounding and clamping, and the line is mirrored only afterwards.
    const double v = std::round(values[i] + noise.gaussian(config_.noiseSigma));
    out[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
  }
  // Inverting the line from the model's own orientation mirrors it; the host's lens expects the
  // model's orientation.
  if (settings_.cameras[static_cast<std::size_t>(camera)].hInvert != model_.hInvert)
    std::reverse(out.begin(), out.end());
  return out;
}

std::vector<std::uint8_t> LineRenderer::reference(int camera, Noise& noise) const {
  std::vector<double> values = light(camera, true);
  for (std::size_t p = 0; p < values.size(); ++p)
    values[p] = std::clamp(darkLevel(camera, static_cast<int>(p)) + values[p], 0.0, 255.0);
  return finish(camera, values, noise);
}

std::vector<std::uint8_t> LineRenderer::live(int camera, const std::vector<ShadowSpan>& spans,
                                             Noise& noise) const {
  std::vector<double> values = light(camera, true);
  const ShadowEdges edges = shadowEdges(camera);
  for (std::size_t p = 0; p < values.size(); ++p) {
    // Shadows darken relative to the saturated sample the reference shows, so the relative depth
    // the host measures is the shadow's own.
    const double reference = std::clamp(darkLevel(camera, static_cast<int>(p)) + values[p], 0.0, 255.0);
    // A saturated 255 under full shade at depth 0.85 drops to 38.
    values[p] = reference * (1.0 - config_.shadowDepth * shadeAt(edges, spans, static_cast<double>(p)));
  }
  return finish(camera, values, noise);
}

std::vector<std::uint8_t> LineRenderer::imageRow(int camera, int row, const std::vector<ShadowSpan>& spans,
                                                 Noise& noise) const {
  std::vector<double> values = light(camera, false);
  const std::vector<double> alignment = alignmentRow(camera, row);
  const CameraBench* bench = bench_ ? &(*bench_)[static_cast<std::size_t>(camera)] : nullptr;
  // The bench's diffuser, lit by the LED, lights every row evenly, without the light line's shape
  // along the line.
  const bool ledOn = settings_.cameras[static_cast<std::size_t>(camera)].ledOff == 0;
  // flatLight is given at the model's default light and scales with the settings as the line's
  // light does.
  const double flat = bench && ledOn ? bench->flatLight * lightScale(camera) / kLightAtDefaults : 0.0;
  const ShadowEdges edges = shadowEdges(camera);
  for (std::size_t p = 0; p < values.size(); ++p) {
    const int segment = std::min<int>(static_cast<int>(p) / model_.segmentWidth, model_.segments - 1);
    // A row 1.5 off the physical line keeps exp(-1) of the line's light; alignment and flat light
    // skip this band.
    const double miss = (row - physicalRow(camera, segment)) / kBandSpread;
    // The shade dims all of the light but not the dark level.
    const double lit = (values[p] * std::exp(-miss * miss) + alignment[p] + flat) *
                       (1.0 - config_.shadowDepth * shadeAt(edges, spans, static_cast<double>(p)));
    double value = darkLevel(camera, static_cast<int>(p)) + lit;
    // Column defects scale the dark level too.
    if (bench) value *= bench->defectFactor(static_cast<int>(p));
    values[p] = std::clamp(value, 0.0, 255.0);
  }
  return finish(camera, values, noise);
}

}  // namespace sim
