#pragma once

// The per-frame calculation below the device's state machine: the type dispatch with its
// post-step, the calibrated output hold, and the reference (level) tracking.
#include <cstdint>

#include "engine/calc_records.h"
#include "engine/calibration_data.h"
#include "engine/sensor_spec.h"
#include "engine/shadow_detection.h"

// Writable reference lines, one per camera.
using MutableLineSet = std::uint8_t* const*;

// 0 when the frame has a touch; 1 when no calculation type is set, else the pipeline's code.
int CalcTouchMain(const SensorSpec& spec, LineSet live, LineSet reference, const CalcParams& params,
                  const CameraGeom* cameras, const CameraSide* sides, CalcWork& work, CalcResult& result);
void CalcPostStep(bool failed, int cameraCount, CalcResult& result, CalcWork& work);

// 1 when an output point (touch or release) was produced.
int CalibrateOutput(int index, bool noTouch, const CalibrationData& calibration, std::uint16_t cameraDistance,
                    CalcResult& result, const LastOutput& last);
void SaveLastOutput(const CalcResult& result, LastOutput& last);

int UpdateReferenceLines(const SensorSpec& spec, const CalcResult& result, LineSet live,
                         const CalcParams& params, const CalcWork& work, MutableLineSet reference);
int ReferenceUpdateDue(const CalcResult& result, const CalcParams& params, const CalcWork& work,
                       int* riseShift, int* fallShift, int cameraCount);
void TrackReference(std::uint8_t* reference, const std::uint8_t* line, int riseShift, int fallShift,
                    int length);
// 1 when at most `percent` of the pixels start..end (inclusive) are darker than floor / 4.
int CheckDarkRatio(const std::uint8_t* line, int start, int end, int floor, int percent);
int CopyLinesToReference(LineSet live, MutableLineSet reference, const SensorSpec& spec);

// The light-line valley and edge finders of the line panel (positions in 1/16 pixel).
int FindPeakOrEdge(const std::uint8_t* line, const SensorSpec& spec, int type, int position, int range,
                   int minContrast, int level, int levelKind, int* out);
int FindLinePeakEdges(int mode, int side, const std::uint8_t* line, const SensorSpec& spec,
                      const int* positions, int* out);
