#pragma once

// Small helpers around the result's status word and the per-frame lists.
#include <cstdint>

#include "engine/calc_records.h"

// The camera-detect bit of a camera: 0x80, 0x40, 0x10000, 0x20000; 0 for other indexes.
std::uint32_t CameraDetectBit(int camera);
// The detect bits that count for a model with this many cameras.
std::uint32_t CameraMaskByCount(int count);
// At least two cameras of the model see a shadow.
bool TwoCamerasDetect(std::uint32_t csts, int count);

// Writes the calculation-type bits of a type into the status word.
void ApplyCalcType(int type, std::uint32_t& csts);
// The calculation type the status word asks for.
int CalcTypeFromFlags(std::uint32_t csts);

void ResetShadowLists(CalcWork& work, CalcResult& result, int camera, std::uint32_t maxPeaks,
                      std::uint32_t maxTouches);
