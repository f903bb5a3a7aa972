#pragma once

// Where the cameras of a sensor stand and where the screen's four sides run, in the plane of the
// engine's raw coordinates: x across the camera edge (0 midway between R and L), y away from it.
// The far-edge cameras stand at the screen height H = W x vertical ratio.
#include <cstdint>

#include "engine/calc_records.h"

enum CameraType : std::uint32_t {
  kCameraR = 0,     // right camera of the camera edge
  kCameraL = 1,     // left camera of the camera edge
  kCameraRLow = 2,  // right camera of the far edge
  kCameraLLow = 3,  // left camera of the far edge
  kCameraNone = 255,
};

// Overwrites all four cameras and sides. twoCameraOnly drops the far edge.
void SetupCameraGeometry(std::int32_t cameraDistance, float verticalRatio, CameraGeom* cameras,
                         CameraSide* sides, std::int32_t twoCameraOnly);
// Index of the last camera of that type, or 255.
std::uint32_t FindCameraByType(std::uint32_t type, const CameraGeom* cameras);
