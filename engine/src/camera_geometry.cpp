#include "engine/camera_geometry.h"

#include "engine/fixed_math.h"

namespace {

void SetSide(CameraSide& side, std::int32_t length, std::int32_t angle, std::int32_t midX, std::int32_t midY,
             std::int32_t cameraA, std::int32_t cameraB) {
  side = {length, angle, FixCos(angle), FixSin(angle), midX, midY, cameraA, cameraB};
}

}  // namespace

void SetupCameraGeometry(std::int32_t cameraDistance, float verticalRatio, CameraGeom* cameras,
                         CameraSide* sides, std::int32_t twoCameraOnly) {
  for (int i = 0; i < kCameraSlots; ++i) {
    cameras[i] = {kCameraNone, 0, 0};
    sides[i] = {};
  }
  const std::int32_t w = cameraDistance;
  // A ratio no screen has (from a sensor or a file) still gives a height, as the conversion
  // instruction gives it.
  const std::int32_t h = TruncToInt32(static_cast<float>(w) * verticalRatio);
  // Integer halves round toward zero, so the cameras stand symmetric about 0 for an odd W.
  const std::int32_t half = w / 2;
  cameras[0] = {kCameraR, half, 0};
  cameras[1] = {kCameraL, -half, 0};
  cameras[2] = {kCameraRLow, half, h};
  cameras[3] = {kCameraLLow, -half, h};
  SetSide(sides[0], w, 0, 0, 0, kCameraL, kCameraR);
  SetSide(sides[1], h, kQ22HalfPi, half, h / 2, kCameraR, kCameraRLow);
  SetSide(sides[2], w, kQ22Pi, 0, h, kCameraRLow, kCameraLLow);
  SetSide(sides[3], h, kQ22ThreeHalfPi, -half, h / 2, kCameraLLow, kCameraL);
  if (twoCameraOnly == 1) {
    cameras[2].type = kCameraNone;
    cameras[3].type = kCameraNone;
    for (int i = 1; i < kCameraSlots; ++i) sides[i].length = 0;
  }
}

std::uint32_t FindCameraByType(std::uint32_t type, const CameraGeom* cameras) {
  std::uint32_t found = kCameraNone;
  for (std::uint32_t i = 0; i < kCameraSlots; ++i) {
    if (cameras[i].type == type) found = i;
  }
  return found;
}
