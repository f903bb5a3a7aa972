#pragma once

// The screen calibration record is the engine's (its transform reads it every frame); the device
// keeps one, moves it to and from the sensor cell by cell and stores it in parameter files.
#include "engine/calibration_data.h"

// Grid limits of the two tables: intervals per axis, so (n + 1) nodes.
constexpr int kPreciseGridMax = 9;
constexpr int kBasicGridMax = 4;
