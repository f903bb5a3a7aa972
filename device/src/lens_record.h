#pragma once

// The ten lens floats of a camera as the device layer passes them around (GetLensParams order:
// cp, p_h, x offset, phy0, a[0] to a[5]) and their places in the engine's camera parameters.
#include <algorithm>

#include "engine/calc_records.h"

namespace lens_record {

constexpr int kLensValues = 10;

inline void LensToCamera(const float values[kLensValues], CamCalcParams& cam) {
  cam.cp = values[0];
  cam.p_h = values[1];
  cam.p_ofs = values[2];
  cam.phy0 = values[3];
  std::copy(values + 4, values + kLensValues, cam.a);
}

}  // namespace lens_record
