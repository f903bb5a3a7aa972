#pragma once

// The screen calibration: raw touch coordinates of the engine to output coordinates 0..65535
// over the calibrated area, as the sensor firmware computes them, and the default record.
#include <cstdint>

#include "engine/calibration_data.h"

// 0 when a table size is out of range or a table spans nothing (out 0, 0); 1 ok; 2 ok but
// clamped into 0..65535.
int CalTransformPoint(const CalibrationData& cal, std::uint16_t cameraDistance, std::int16_t x,
                      std::uint16_t y, std::uint16_t* out, bool preciseOnly);
void CalAdjustAngle(std::int16_t deltaL, std::int16_t deltaR, std::int16_t deltaD,
                    std::uint16_t cameraDistance, std::int32_t* x, std::int32_t* y);

void CalInitDefaultData(int preciseCells, int basicCells, CalDevPoint areaMin, CalDevPoint areaMax,
                        const CalMargins& margins, CalibrationData& cal);
void CalClearData(CalibrationData& cal);
void CalMakePreciseGrid(CalibrationData& cal);
void CalMakeBasicGrid(const CalMargins& margins, CalibrationData& cal);
