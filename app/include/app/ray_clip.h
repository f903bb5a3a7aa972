#pragma once

// The shadow rays of the touch plots: where a camera's ray at an angle leaves the box between the
// camera and its far corner. Shared by the X-Y plot and the quad data view's plot.
#include <cstdint>
#include <functional>

#include "engine/calc_records.h"
#include "win/types.h"

// A Q22 engine angle in radians.
float FixedAngleToRadians(std::int32_t angle);

// 1 and the ray's end on the box edge; 0 when the ray leaves the box between the camera P and the
// far corner C elsewhere (it points away from the box).
int ClipRayToRect(POINT camera, POINT corner, float angle, POINT* end);

// The box the rays are clipped to, in sensor units: each camera's far corner is one of its corners.
struct RayBox {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

// Calls draw(camera, end) for both edge rays of every shadow the four-camera calculation keeps for
// each of the first cameraCount cameras that are placed, where the ray ends on the box.
void ForEachShadowRay(const CameraGeom* cameras, const CalcWork& work, int cameraCount, const RayBox& box,
                      const std::function<void(POINT camera, POINT end)>& draw);
