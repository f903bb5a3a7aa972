#pragma once

// Triangulation of two camera angles into a touch position, and the conversion of shadow edges
// into angles. Cameras R (0) and L (1) sit at x = +W/2 and -W/2 on the x axis, y grows into the
// screen; an angle is measured at its camera from the screen normal toward the other camera.
#include <cstdint>

#include "engine/calc_records.h"
#include "engine/sensor_spec.h"

// Single-precision terms of one triangulation, kept for the width estimates.
struct TriangleTerms {
  float inv;   // 1 / sin(aL + aR)
  float cosR;  // cos aR
  float cosL;  // cos aL
};

// 0 ok, 3 an angle out of range or their sum not positive, 4 y out of range.
int TriangulateAngles(std::int32_t aL, std::int32_t aR, float w, float* x, float* y, TriangleTerms* trig);

// mode -1, 0 or +1 picks the edge that stands for the touch; edge and other may be null.
void ShadowCenterByMode(int mode, ShadowRecord& record, std::int32_t* edge, std::int32_t* other);

// Angles of both edges of the first `count` records that have none yet this frame.
void ShadowEdgesToAngles(ShadowRecord* records, int count, const LensModel& lens, const std::int16_t* therm);

// The per-camera angle lists of the two-camera solver, in the order each camera sees them.
void ConvertDualAngles(const CalcParams& params, const SensorSpec& spec, CalcWork& work, CalcResult& result);

// A touch width as stored: 0 stays 0, anything up to 1 (negatives too) becomes 1, the rest is
// truncated and capped at 32767.
std::int16_t StoreTouchSize(double size);
