#pragma once

// Records of a two-camera model (model 4) and the four-camera model (model 8) as the device
// fills them at open, and camera lines the tests draw shadows into.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/calc_records.h"
#include "engine/fixed_math.h"
#include "engine/sensor_spec.h"

namespace enginetest {

inline SensorSpec ModelSpec(int model) {
  SensorSpec s{};
  s.modelId = model;
  s.lightLinePoints = 3;
  s.pixelsPerLine = 1600;
  s.imageRows = 254;
  s.segmentWidth = 32;
  s.segmentCount = 50;
  s.packets = model == 8 ? 100 : 50;
  s.cameraCount = model == 8 ? 4 : 2;
  s.cameraDistance = 32767;
  s.configBoxFlag = 1;
  s.constantWord13 = 13;
  s.constantWord20 = 20;
  s.variant = model == 8 ? 3 : 1;
  return s;
}

// The engine defaults of models 4 to 8; cameras R and D share one lens, L and C the mirrored one.
inline CalcParams ModelParams(int model) {
  CalcParams p{};
  const float a[6] = {0.997721f, 0.019169f, -0.146358f, 0.296642f, -0.310016f, 0.167675f};
  for (int c = 0; c < 4; ++c) {
    const bool rightLens = c == 0 || c == 3;
    CamCalcParams& cam = p.cam[c];
    cam.first = rightLens ? 100 : 180;
    cam.last = rightLens ? 1420 : 1500;
    cam.dlvl = 100;
    cam.dlvl_sh = 300;
    cam.hlvl = 250;
    cam.cp = 800;
    cam.p_h = rightLens ? 0.00115942f : -0.00115942f;
    cam.phy0 = 0.785398f;
    std::memcpy(cam.a, a, sizeof(a));
  }
  p.mlvl = 100;
  p.x_min = -32000;
  p.x_max = 32000;
  p.y_min = 500;
  p.y_max = 65530;
  p.max_peaks = model == 8 ? 6 : 4;
  p.max_touches = model == 8 ? 4 : 2;
  p.smooth_depth = 4;
  p.smooth_reset = 256;
  p.calc_option = 6;
  p.track_interval = 1;
  p.track_shift = 8;
  return p;
}

inline void ConvertAllLenses(const CalcParams& params, CalcWork& work) {
  for (int c = 0; c < 4; ++c) ConvertLensParams(params.cam[c], work.lens[c]);
}

// Live and reference lines of up to four cameras, with the pointer tables the engine takes.
struct Lines {
  explicit Lines(int pixels = 1600, std::uint8_t level = 200) {
    for (int c = 0; c < 4; ++c) {
      live[c].assign(pixels, level);
      ref[c].assign(pixels, level);
      livePtr[c] = live[c].data();
      refPtr[c] = ref[c].data();
      refMutable[c] = ref[c].data();
    }
  }
  std::array<std::vector<std::uint8_t>, 4> live;
  std::array<std::vector<std::uint8_t>, 4> ref;
  const std::uint8_t* livePtr[4];
  const std::uint8_t* refPtr[4];
  std::uint8_t* refMutable[4];
};

}  // namespace enginetest
