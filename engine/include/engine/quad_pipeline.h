#pragma once

// The per-frame calculation of the four-camera model (CalcQuadTouches, declared with the other
// pipelines) and its angle conversion.
#include <cstdint>

#include "engine/calc_records.h"

// Turns every camera's shadow edges into ray directions in the screen plane (the quad lists of
// the work block) and copies the shadow counts into the result.
void ConvertQuadAngles(std::uint16_t cameraCount, const CalcParams& params, const CameraGeom* cameras,
                       CalcWork& work, CalcResult& result);
