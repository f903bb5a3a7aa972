#include "sim/alignment_lights.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/line_renderer.h"
#include "sim/optics.h"

namespace sim {
namespace {

constexpr std::uint8_t kLightLinesBit = 1;
constexpr std::uint8_t kDrive1 = 2, kDrive2 = 4, kDrive3 = 8;
// How far beyond 0 and pi/2 a camera sees the lights of its own edges, which it looks along.
constexpr double kGrazingSpan = 0.2;
// Radius of a corner light, as a share of the camera distance.
constexpr double kCornerRadiusShare = 0.01;
// The lights' height in the image: full within kFlatRows of the light line, none from kEdgeRows.
constexpr double kFlatRows = 6.0;
constexpr double kEdgeRows = 10.0;

bool bothClear(std::uint8_t pattern, std::uint8_t a, std::uint8_t b) {
  return (pattern & a) == 0 && (pattern & b) == 0;
}

}  // namespace

bool lightLinesOff(std::uint8_t pattern) {
  return (pattern & kLightLinesBit) != 0;
}

AlignmentLights alignmentLights(std::uint8_t pattern) {
  AlignmentLights lights;
  if (!lightLinesOff(pattern)) return lights;
  lights.cameraEdges = bothClear(pattern, kDrive2, kDrive3);
  lights.sides = bothClear(pattern, kDrive1, kDrive2);
  lights.corners = bothClear(pattern, kDrive1, kDrive3);
  return lights;
}

std::vector<std::pair<double, double>> alignmentSpans(const AlignmentLights& lights, double width,
                                                      double height) {
  constexpr double kHalfPi = std::numbers::pi / 2;
  std::vector<std::pair<double, double>> spans;
  if (width <= 0 || height <= 0) return spans;
  const double farCorner = std::atan2(width, height);
  if (lights.cameraEdges) {
    spans.emplace_back(0.0, farCorner);                   // the far camera edge
    spans.emplace_back(kHalfPi, kHalfPi + kGrazingSpan);  // its own camera edge
  }
  if (lights.sides) {
    spans.emplace_back(farCorner, kHalfPi);  // the far side edge
    spans.emplace_back(-kGrazingSpan, 0.0);  // its own side edge
  }
  if (lights.corners) {
    const double radius = width * kCornerRadiusShare;
    const struct {
      double angle, distance;
    } corners[] = {{0.0, height}, {farCorner, std::hypot(width, height)}, {kHalfPi, width}};
    for (const auto& corner : corners) {
      const double half = std::asin(std::min(1.0, radius / corner.distance));
      spans.emplace_back(corner.angle - half, corner.angle + half);
    }
  }
  return spans;
}

std::vector<double> LineRenderer::alignmentRow(int camera, int row) const {
  std::vector<double> out(model_.pixels, 0.0);
  const AlignmentLights lights = alignmentLights(settings_.lightPattern);
  const double width = model_.cameraDistance;
  const double height = std::trunc(static_cast<float>(model_.cameraDistance) * settings_.verticalRatio);
  const auto spans = alignmentSpans(lights, width, height);
  if (spans.empty()) return out;
  const double scale = lightScale(camera);
  const LensDefaults& lens = model_.lens[static_cast<std::size_t>(camera)];
  for (int p = 0; p < model_.pixels; ++p) {
    const double angle = lensAngle(lens, p);
    const bool lit = std::any_of(spans.begin(), spans.end(),
                                 [angle](const auto& s) { return angle >= s.first && angle <= s.second; });
    if (!lit) continue;
    const int segment = std::min<int>(p / model_.segmentWidth, model_.segments - 1);
    const double off = std::fabs(row - physicalRow(camera, segment));
    const double profile = std::clamp((kEdgeRows - off) / (kEdgeRows - kFlatRows), 0.0, 1.0);
    out[static_cast<std::size_t>(p)] = scale * profile;
  }
  return out;
}

}  // namespace sim
