#pragma once

// The moving-average filter that steadies a touch position from frame to frame.
#include <cstdint>

#include "engine/calc_records.h"

// id: the touch id, or -1 when the pipeline has no ids.
void SmoothPosition(const TouchCoord& position, std::uint32_t csts, int count, int id,
                    const CalcParams& params, SmoothFilter& filter, TouchCoord& out);
// The next SmoothPosition on this filter starts a new history.
void SmoothInvalidate(SmoothFilter& filter);
