/*
 * Turns each camera's shadow edge angles into line segments that end on the edge of a camera box.
 * ForEachShadowRay picks the box corner facing each camera type and converts each fixed-point
 * angle. ClipRayToRect then finds where the ray from the camera meets the box edge, and each hit
 * goes to the caller's draw callback.
 */
#include "app/ray_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/camera_geometry.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kThreeHalfPi = 4.712389f;
constexpr float kTolerance = 0.001f;

bool Between(LONG v, LONG a, LONG b) {
  // A range test that works in either order of the ends, inclusive at both.
  return a <= b ? (v >= a && v <= b) : (v >= b && v <= a);
}

bool Near(float angle, float at) {
  return angle >= at - kTolerance && angle <= at + kTolerance;
}

}  // namespace

float FixedAngleToRadians(std::int32_t angle) {
  // Fixed point with 22 fraction bits: 4194304 units make one radian.
  return static_cast<float>(angle) * (1.0f / 4194304.0f);
}

int ClipRayToRect(POINT camera, POINT corner, float angle, POINT* end) {
  // A vertical ray has no slope; it ends straight across on the far edge.
  if (Near(angle, kHalfPi) || Near(angle, kThreeHalfPi)) {
    *end = {camera.x, corner.y};
    return 1;
  }
  // Writes the ray as y = t*x + h and first tries the vertical edge x = corner.x. For example,
  // camera (0,0), corner (100,100) and angle pi/4 give y = 100 and end (100,100).
  const float t = std::tan(angle);
  const float h = static_cast<float>(camera.y) - t * static_cast<float>(camera.x);
  const auto y = static_cast<LONG>(t * static_cast<float>(corner.x) + h);
  if (Between(y, camera.y, corner.y)) {
    *end = {corner.x, y};
    return 1;
  }
  if (std::fabs(t) < kTolerance) {
    *end = {corner.x, camera.y};
    return 1;
  }
  // Otherwise solves for the horizontal edge y = corner.y: with t = 2 the first try gives y = 200,
  // which is outside, and this gives x = 50 and end (50,100).
  const auto x = static_cast<LONG>((static_cast<float>(corner.y) - h) / t);
  if (Between(x, camera.x, corner.x)) {
    *end = {x, corner.y};
    return 1;
  }
  // Neither edge is hit within the camera-to-corner span, so no ray is drawn.
  return 0;
}

void ForEachShadowRay(const CameraGeom* cameras, const CalcWork& work, int cameraCount, const RayBox& box,
                      const std::function<void(POINT camera, POINT end)>& draw) {
  const int count = std::min(cameraCount, kCameraSlots);
  for (int cam = 0; cam < count; ++cam) {
    const CameraGeom& camera = cameras[cam];
    POINT corner;
    // Each camera type aims at the opposite corner of the box; any other type is skipped.
    switch (camera.type) {
      case kCameraR:
        corner = {box.left, box.bottom};
        break;
      case kCameraL:
        corner = {box.right, box.bottom};
        break;
      case kCameraRLow:
        corner = {box.left, box.top};
        break;
      case kCameraLLow:
        corner = {box.right, box.top};
        break;
      default:
        continue;
    }
    const POINT at{camera.x, camera.y};
    // Counts are capped to the work table's slots; each shadow gives two rays, its in and out
    // edges.
    const int shadows = std::min<int>(work.quadCount[cam], kShadowSlots);
    for (int s = 0; s < shadows; ++s) {
      for (const std::int32_t angle : {work.quadAngles[cam][s].angin, work.quadAngles[cam][s].angout}) {
        POINT end;
        if (ClipRayToRect(at, corner, FixedAngleToRadians(angle), &end)) draw(at, end);
      }
    }
  }
}
