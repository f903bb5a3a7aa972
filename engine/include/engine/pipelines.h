#pragma once

// The per-type calculations that CalcTouchMain dispatches to. Each returns 0 when the frame has
// a touch, else a non-zero code.
#include "engine/calc_records.h"
#include "engine/sensor_spec.h"
#include "engine/shadow_detection.h"

// Calculation type 2: one touch from cameras R and L.
int CalcSingleTouchPipeline(CalcResult& result, const SensorSpec& spec, LineSet live, LineSet reference,
                            const CalcParams& params, CalcWork& work);
// Calculation type 5: up to two touches from cameras R and L, tracked with ids.
int CalcDualTouches(CalcResult& result, const SensorSpec& spec, LineSet live, LineSet reference,
                    const CalcParams& params, CalcWork& work);
// Calculation type 8: up to four touches from the four cameras (0 touches, 1 none, else the
// detection code).
int CalcQuadTouches(const SensorSpec& spec, LineSet live, LineSet reference, const CalcParams& params,
                    const CameraGeom* cameras, const CameraSide* sides, CalcWork& work, CalcResult& result);
