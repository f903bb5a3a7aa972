/*
 * Works out which pixels of a camera's line sensor lie in the shadow of each finger. Cameras sit
 * at the corners of a width-by-height area centred on x = 0. cameraAngle gives a point's angle as
 * seen from a camera, and lensAngle turns a pixel into an angle through the lens polynomial.
 * lensPixel inverts lensAngle by bisection, and shadowSpans joins these per finger into pixel
 * spans.
 */
#include "sim/optics.h"

#include <algorithm>
#include <cmath>

namespace sim {

CameraPlace cameraPlace(int camera, double width, double height) {
  const double half = width / 2.0;
  switch (camera) {
    case 0:
      return {half, 0};
    case 1:
      return {-half, 0};
    case 2:
      return {half, height};
    default:
      // Every camera number other than 0, 1 and 2 is placed at the fourth corner.
      return {-half, height};
  }
}

std::optional<double> cameraAngle(int camera, double width, double height, double x, double y) {
  const double half = width / 2.0;
  // across is measured inward from the camera's side edge and away from its top or bottom edge,
  // e.g. width 100, camera 0, point (0, 50): across 50, away 50, angle pi/4.
  const double across = (camera == 0 || camera == 2) ? half - x : x + half;
  const double away = (camera <= 1) ? y : height - y;
  // A point on or behind the camera's own edge has no angle.
  if (away <= 0) return std::nullopt;
  return std::atan2(across, away);
}

double lensAngle(const LensDefaults& lens, double pixel) {
  const double x = (pixel - lens.cp) * lens.p_h + lens.xOffset;
  const double b = std::fabs(x);
  double c = lens.a[5];
  // Horner evaluation of a[0] + a[1]b + ... + a[5]b^5 with b = |x|; multiplying by x makes the
  // bend symmetric about the offset centre before phy0 is added.
  for (int k = 4; k >= 0; --k) c = c * b + lens.a[static_cast<std::size_t>(k)];
  return x * c + lens.phy0;
}

double lensPixel(const LensDefaults& lens, double angle, int pixels) {
  double lo = 0;
  double hi = pixels - 1;
  // The direction is taken from the end pixels alone, so the bisection assumes the angle moves one
  // way across the sensor.
  const bool rising = lensAngle(lens, hi) > lensAngle(lens, lo);
  const auto below = [&](double p) {
    return rising ? lensAngle(lens, p) < angle : lensAngle(lens, p) > angle;
  };
  // Angles beyond either end give pixels (one past the last) or -1, which shadowSpans uses to drop
  // spans lying wholly off the sensor.
  if (below(hi)) return hi + 1;
  if (!below(lo) && lensAngle(lens, lo) != angle) return lo - 1;
  // Eighty halvings narrow the interval below double precision for any pixel count an int can
  // hold.
  for (int i = 0; i < 80; ++i) {
    const double mid = (lo + hi) / 2;
    (below(mid) ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

std::vector<ShadowSpan> shadowSpans(int camera, double width, double height, const LensDefaults& lens,
                                    int pixels, const std::vector<FingerAt>& fingers) {
  std::vector<ShadowSpan> spans;
  const CameraPlace place = cameraPlace(camera, width, height);
  for (const auto& f : fingers) {
    const auto centre = cameraAngle(camera, width, height, f.x, f.y);
    if (!centre) continue;
    const double distance = std::hypot(f.x - place.x, f.y - place.y);
    if (distance <= f.radius) continue;  // a finger on the lens blinds it: no edges to place
    // Half the angle between the two tangent lines to the finger's circle, e.g. radius 1 at
    // distance 2 gives asin(0.5) = pi/6.
    const double half = std::asin(f.radius / distance);
    const double a = lensPixel(lens, *centre - half, pixels);
    const double b = lensPixel(lens, *centre + half, pixels);
    // min and max keep from <= to even when the lens maps rising angles to falling pixels.
    const ShadowSpan span{std::min(a, b), std::max(a, b)};
    // A span partly on the sensor is kept with its outer end past the edge.
    if (span.to < 0 || span.from > pixels - 1) continue;
    spans.push_back(span);
  }
  return spans;
}

}  // namespace sim
