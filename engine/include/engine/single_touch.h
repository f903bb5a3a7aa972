#pragma once

// The single-touch calculation (calculation type 2): one touch triangulated from cameras R (0)
// and L (1), its size estimated, range-checked and smoothed. CalcSingleTouchPipeline is in
// engine/pipelines.h.
#include <cstdint>

#include "engine/calc_records.h"
#include "engine/sensor_spec.h"
#include "engine/touch_geometry.h"

// signs and records: index 0 camera R, 1 camera L. 0 or a code 3 to 7.
int CalcSingleTouch(const CalcParams& params, const int* signs, const SensorSpec& spec, CalcWork& work,
                    ShadowRecord* const* records, TouchCoord& rawcoord);
// 0, or 5 (x outside 16 bits), 6 (y outside 0..65535 after the offset), 7 (outside the ranges).
int CheckOutputRange(float x, float y, const CalcParams& params, TouchCoord& coord);
void StoreTouchSizes(double sizeL, double sizeR, TouchCoord& coord);
void SizeFromEdges(std::int32_t aL1, std::int32_t aL2, std::int32_t aR1, std::int32_t aR2,
                   const TriangleTerms* trig, float w, TouchCoord& coord);
void SizeFromAngles(std::int32_t hL, std::int32_t hR, float x, float y, float w, TouchCoord& coord);
// Marks (bit 0 L, bit 1 R) the cameras whose size estimate exceeds the cap, with the cap.
int EstimateTouchSize(float x0, float y0, float w, std::int32_t s, std::int32_t hL, std::int32_t hR,
                      std::uint32_t limit, std::int32_t flags, float* cap);
void SideSignsByOrientation(const CalcParams& params, int* signs);
void SideSignsByLens(const CalcParams& params, const CalcWork& work, const CalcResult& result, int* signs);
void UpdateTransitionHold(CalcWork& work, const CalcResult& result);
int MaxShadowCount(const CalcWork& work, int cameraCount);
