// The engine's per-frame calculation with any lens, camera geometry and screen calibration: a
// model's records as the device holds them after open, where the input may replace any lens
// value of any camera (or the fixed-point lens itself), the camera distance, the vertical ratio or
// the whole camera geometry, and the calibration record; then frames whose shadows the simulated
// sensor renders from fingers the input places (or shadows it describes), each calculated by the
// single-touch, two-camera or four-camera pipeline and the calibrated output after it.
//
// Input: byte 0 the model (1 + b % 8), bit 3 the second pipeline of the model (two-camera models
// 5 then 2, the four-camera model 8 then 5), bit 4 reference tracking on; byte 1 which records
// come from the input (bit 0 lens, bit 1 camera distance (1 to 32767) and vertical ratio, bit 2
// raw camera geometry, bit 3 calibration); the records in that order; then frames to the end.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "device/model_tables.h"
#include "engine/calc_control.h"
#include "engine/calibration_transform.h"
#include "engine/camera_geometry.h"
#include "engine/dual_tracker.h"
#include "engine/fixed_math.h"
#include "engine/quad_tracker.h"
#include "fuzz_support.h"
#include "plat/clock.h"
#include "sim/line_renderer.h"
#include "sim/model_table.h"
#include "sim/optics.h"
#include "sim/settings.h"

namespace {

constexpr int kMaxFrames = 32;

class QuietSink : public ICalcEventSink {
 public:
  void ThrowCalcEvent(CalcEvent) override {}
};

float F32(fuzz::ByteSource& input) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(input.byte()) << (8 * i);
  return std::bit_cast<float>(bits);
}

std::int32_t I32(fuzz::ByteSource& input) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(input.u16()) |
                                   static_cast<std::uint32_t>(input.u16()) << 16);
}

template <typename Record>
void Fill(fuzz::ByteSource& input, Record* records, std::size_t count) {
  const auto bytes = input.take(sizeof(Record) * count);
  std::memcpy(static_cast<void*>(records), bytes.data(), bytes.size());
}

// The sensor's own lens in the engine's floats: a realistic start that single values can leave.
void SensorLens(const sim::LensDefaults& lens, CamCalcParams& cam) {
  cam.cp = lens.cp;
  cam.p_h = lens.p_h;
  cam.p_ofs = lens.xOffset;
  cam.phy0 = lens.phy0;
  std::copy(lens.a.begin(), lens.a.end(), cam.a);
}

// Per camera a mask: bits 0 to 9 replace cp, p_h, x offset, phy0, a[0] to a[5] by the input's
// floats; bit 10 then replaces the fixed-point lens by the input's integers.
void ReadLenses(fuzz::ByteSource& input, int cameras, CalcParams& params, CalcWork& work) {
  for (int c = 0; c < cameras; ++c) {
    const std::uint16_t mask = input.u16();
    CamCalcParams& cam = params.cam[c];
    float* const slots[10] = {&cam.cp,   &cam.p_h,  &cam.p_ofs, &cam.phy0, &cam.a[0],
                              &cam.a[1], &cam.a[2], &cam.a[3],  &cam.a[4], &cam.a[5]};
    for (int i = 0; i < 10; ++i)
      if ((mask >> i & 1) != 0) *slots[i] = F32(input);
    ConvertLensParams(cam, work.lens[c]);
    if ((mask & 0x400) != 0) {
      LensModel& lens = work.lens[c];
      lens.centre = I32(input);
      lens.scale = I32(input);
      lens.offset = I32(input);
      for (std::int32_t& a : lens.a) a = I32(input);
    }
  }
}

// What a model's simulated sensor renders, made once per model: its settings, its renderer and
// its reference lines.
struct ModelScene {
  explicit ModelScene(int id)
      : model(sim::modelInfo(id)),
        settings(sim::powerOnSettings(model)),
        config(Config(id)),
        renderer(model, settings, config) {
    sim::Noise noise(static_cast<std::uint64_t>(id));
    for (int c = 0; c < model.cameras; ++c) reference.push_back(renderer.reference(c, noise));
  }
  static sim::SensorConfig Config(int id) {
    sim::SensorConfig c;
    c.model = id;
    return c;
  }
  const sim::ModelInfo& model;
  const sim::SensorSettings settings;
  const sim::SensorConfig config;
  const sim::LineRenderer renderer;
  std::vector<std::vector<std::uint8_t>> reference;
};

const ModelScene& SceneOf(int id) {
  // Kept for the whole run: the platform's own statics must not outlive them at exit.
  static auto& scenes = *new std::array<std::unique_ptr<ModelScene>, 9>;
  auto& scene = scenes[static_cast<std::size_t>(id)];
  if (!scene) scene = std::make_unique<ModelScene>(id);
  return *scene;
}

// The live lines of one frame. Fingers: kind & 3 is 0 or 1, then 1 to 4 fingers {i16 x, u16 y,
// u8 radius} in the sensor's screen units. Shadows: kind & 3 is 2, then per camera a count (0 to
// 3) of shadows {u16 centre pixel, u8 half width, u8 depth}. Kind & 3 of 3: no shadow.
void RenderFrame(fuzz::ByteSource& input, std::uint8_t kind, const ModelScene& scene,
                 std::vector<std::vector<std::uint8_t>>& live) {
  const sim::ModelInfo& model = scene.model;
  sim::Noise noise(kind);
  if ((kind & 3) <= 1) {
    std::vector<sim::FingerAt> fingers(1 + (kind >> 2 & 3));
    for (sim::FingerAt& f : fingers) {
      f.x = static_cast<std::int16_t>(input.u16());
      f.y = input.u16();
      f.radius = 10 + 2 * input.byte();
    }
    const double w = model.cameraDistance;
    const double h = std::trunc(w * static_cast<double>(model.verticalRatio));
    for (int c = 0; c < model.cameras; ++c)
      live[c] = scene.renderer.live(
          c, sim::shadowSpans(c, w, h, scene.settings.cameras[c].lens, model.pixels, fingers), noise);
    return;
  }
  for (int c = 0; c < model.cameras; ++c) {
    live[c] = scene.reference[c];
    if ((kind & 3) == 3) continue;
    for (int n = input.byte() % 4; n > 0; --n) {
      const int centre = input.u16() % model.pixels;
      const int half = input.byte();
      const int keep = 255 - input.byte();
      for (int p = std::max(0, centre - half); p <= std::min(model.pixels - 1, centre + half); ++p)
        live[c][p] = static_cast<std::uint8_t>(live[c][p] * keep / 255);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ByteSource input(data, size);
  const std::uint8_t selector = input.byte();
  const std::uint8_t sources = input.byte();
  const int modelId = 1 + selector % 8;
  const SensorModelTable& table = *FindModelTable(modelId);
  SensorSpec spec = table.spec;
  const int cameras = std::min<int>(spec.cameraCount, kCameraSlots);
  const int types[2][2] = {{kCalcTypeDual, kCalcTypeSingle}, {kCalcTypeQuad, kCalcTypeDual}};
  const int type = types[cameras == 4 ? 1 : 0][selector >> 3 & 1];

  const ModelScene& scene = SceneOf(modelId);
  const sim::ModelInfo& model = scene.model;

  static CalcParams params;
  static CalcWork work;
  static CalcResult result;
  static LastOutput last;
  static CalibrationData calibration;
  static CameraGeom geometry[kCameraSlots];
  static CameraSide sides[kCameraSlots];
  static DualTrackerState dualState;
  static QuadTrackerState quadState;
  params = {}, work = {}, result = {}, last = {};
  SetModelDefaultParams(modelId, spec, params);
  for (int c = 0; c < cameras; ++c) SensorLens(scene.settings.cameras[c].lens, params.cam[c]);

  QuietSink sink;
  CCalcControl control(sink);
  control.ResetCalcControl(spec, params, work);
  if ((sources & 1) != 0) ReadLenses(input, cameras, params, work);
  float ratio = model.verticalRatio;
  if ((sources & 2) != 0) {
    // A model's distance is never 0; up to 32767, which stands for none.
    spec.cameraDistance = static_cast<std::uint16_t>(1 + input.u16() % kNoCameraDistance);
    ratio = F32(input);
  }
  SetupCameraGeometry(spec.cameraDistance, ratio, geometry, sides, 0);
  if ((sources & 4) != 0) {
    Fill(input, geometry, kCameraSlots);
    Fill(input, sides, kCameraSlots);
  }
  const CalibDefaults& d = table.calib;
  CalInitDefaultData(d.preciseGrid, d.basicGrid, {d.areaMinX, d.areaMinY}, {d.areaMaxX, d.areaMaxY},
                     {static_cast<std::int16_t>(d.marginX0), static_cast<std::int16_t>(d.marginY0),
                      static_cast<std::int16_t>(d.marginX1), static_cast<std::int16_t>(d.marginY1)},
                     calibration);
  if ((sources & 8) != 0) Fill(input, &calibration, 1);

  DualTrackerSetState(&dualState);
  DualTrackerSetGeometry(spec.cameraDistance, &params);
  DualTrackerReset();
  QuadTrackerSetState(&quadState);
  QuadTrackerSetGeometry(spec.cameraDistance, &params);
  QuadTrackerReset();
  control.SetCalcType(type);
  control.SetCalcState(kCalcStateCalculate);
  if ((selector & 0x10) != 0) control.SetRefTracking(1);

  // The reference lines, as the sensor rendered them (reference tracking moves them).
  std::vector<std::vector<std::uint8_t>> reference = scene.reference;
  std::vector<std::vector<std::uint8_t>> live(cameras);
  const std::uint8_t* livePtr[kCameraSlots] = {};
  std::uint8_t* referencePtr[kCameraSlots] = {};
  for (int c = 0; c < cameras; ++c) referencePtr[c] = reference[c].data();

  for (int frame = 0; frame < kMaxFrames && !input.empty(); ++frame) {
    const std::uint8_t kind = input.byte();
    // Now and then a pause past the trackers' memory of the last touches.
    plat::clock().advance(plat::millis((kind & 0x80) != 0 ? 3500 : 10));
    RenderFrame(input, kind, scene, live);
    for (int c = 0; c < cameras; ++c) livePtr[c] = live[c].data();
    control.ProcessCalcFrame(
        {spec, livePtr, referencePtr, params, calibration, geometry, sides, work, last, result});
  }
  return 0;
}
