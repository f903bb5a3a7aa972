// The engine's whole frame step as the monitor build runs it on the four-camera model: a model 8
// device opened on the simulated sensor (its read-back parameters, default calibration, camera
// geometry and calculation type 8), warmed up by its own poll until it calculates, then
// `ProcessCalcFrame` with tracking, the calibration transform and the events on camera lines the
// simulated sensor sent for fingers in motion, crossing and hiding each other. The poll gives one
// frame every 10 ms; a frame should cost a few microseconds.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "device/dev_record.h"
#include "device/events.h"
#include "device/sensor_models.h"
#include "device/touch_dev_base.h"
#include "engine/calc_control.h"
#include "plat/clock.h"
#include "plat/device_bus.h"
#include "sim/attach.h"
#include "win/time.h"

namespace {

constexpr int kFrames = 64;
constexpr double kEdgeHalf = 16383;  // cameras R and L sit at x = +-16383, y = 0

struct Scene {
  const char* name;
  std::vector<sim::Finger> fingers;
};

sim::Finger Moving(double x, double y, double vx, double vy) {
  sim::Finger f;
  f.x = x;
  f.y = y;
  f.radius = 150;
  f.vx = vx;
  f.vy = vy;
  return f;
}

// A finger on the ray from camera R (or L) at the given distance along x, moving along the ray,
// so that two of them hide each other from that camera the whole time.
sim::Finger OnCameraRay(bool right, double along, double speed) {
  const double x = right ? kEdgeHalf - along : -kEdgeHalf + along;
  const double vx = right ? -speed : speed;
  return Moving(x, along, vx, speed);
}

std::vector<Scene> Scenes() {
  return {
      {"1finger", {Moving(-6000, 9000, 4000, 2500)}},
      {"2fingers", {Moving(-6000, 6000, 4000, 2500), Moving(5000, 13000, -3000, -2000)}},
      {"4fingers",
       {Moving(-9000, 4000, 4000, 2500), Moving(-2000, 12000, 1000, -3000), Moving(5000, 6000, -3000, 2000),
        Moving(10000, 14000, -2000, -1000)}},
      {"2fingers_occluded", {OnCameraRay(true, 6000, 2000), OnCameraRay(true, 11000, 2000)}},
      {"4fingers_occluded",
       {OnCameraRay(true, 5000, 2000), OnCameraRay(true, 10000, 2000), OnCameraRay(false, 5500, 1500),
        OnCameraRay(false, 11500, 1500)}},
  };
}

// A model 8 device streaming camera lines from its simulated sensor on the virtual clock, and the
// lines it received for a run of frames of one scene.
class Rig {
 public:
  explicit Rig(const Scene& scene) {
    plat::clock().setMode(plat::ClockMode::Virtual);
    plat::deviceBus().useVirtual();
    SetBroadCaster(&broadcaster_);
    sim::SensorConfig config;
    config.model = 8;
    sensor_ = sim::attachSensor(config);
    device_ = CreateTouchDevice(8);
    opened_ = device_->Open() == kOpenConnected && device_->SetWinUsbMode(1) == kOpenConnected;
    if (!opened_) return;
    device_->SetCaptureMode(kCaptureLines, 1);
    Poll(3000);  // the reference lines are taken with nothing on the screen
    const auto now = plat::clock().now();
    for (sim::Finger f : scene.fingers) {
      f.sinceUs = now;
      sensor_->scene().add(f);
    }
    Poll(200);  // the touches come down and settle
    lines_.resize(kFrames);
    for (auto& frame : lines_) {
      Poll(10);
      for (int c = 0; c < 4; ++c) {
        const BYTE* wave = device_->GetWaveBuffer(c);
        frame[c].assign(wave, wave + Spec().pixelsPerLine);
      }
    }
  }
  ~Rig() {
    device_.reset();
    if (sensor_) sim::detachSensor(*sensor_);
    SetBroadCaster(nullptr);
    plat::clock().setMode(plat::ClockMode::Real);
  }

  bool Calculating() const { return opened_ && device_->GetCalcState() == kCalcStateCalculate; }
  int CalcType() const { return device_->GetCalcType(); }

  void Step(int f) {
    const BYTE* live[kMaxCameras] = {};
    BYTE* reference[kMaxCameras] = {};
    for (int c = 0; c < 4; ++c) {
      live[c] = lines_[f % kFrames][c].data();
      reference[c] = device_->GetRefBuffer(c);
    }
    device_->ProcessCalcFrame(Spec(), live, reference, *device_->GetCalcParams(),
                              DevRecord<DevRecordTable::kCalibrationData>(*device_),
                              DevRecord<DevRecordTable::kCameraGeom>(*device_),
                              DevRecord<DevRecordTable::kCameraSide>(*device_), *device_->GetCalcWork(),
                              last_, *device_->GetCalcResult());
  }

  int Touches() const {
    const CalcResult& r = *device_->GetCalcResult();
    return (r.csts & kCstsTouchValid) != 0 ? r.scnt + 1 : 0;
  }

 private:
  const SensorSpec& Spec() const { return DevRecord<DevRecordTable::kSensorSpec>(*device_); }
  // The monitor window's 10 ms poll for the milliseconds given.
  void Poll(DWORD ms) {
    for (DWORD done = 0; done < ms; done += 10) {
      Sleep(10);
      device_->OnPollTimer();
    }
  }

  CBroadCaster broadcaster_;
  std::shared_ptr<sim::Sensor> sensor_;
  std::unique_ptr<CTouchDevBase> device_;
  bool opened_ = false;
  LastOutput last_{};
  std::vector<std::array<std::vector<BYTE>, 4>> lines_;
};

void FrameStep(benchmark::State& state, const Scene& scene) {
  Rig rig(scene);
  if (!rig.Calculating()) {
    state.SkipWithError("the simulated model 8 device did not reach the calculate state");
    return;
  }
  int f = 0;
  for (auto _ : state) rig.Step(f++);
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["calc_type"] = rig.CalcType();
  state.counters["touches"] = rig.Touches();
}

const bool kRegistered = [] {
  static const std::vector<Scene> scenes = Scenes();
  for (const Scene& scene : scenes)
    benchmark::RegisterBenchmark((std::string("ProcessCalcFrame/monitor/model8/") + scene.name).c_str(),
                                 FrameStep, scene);
  return true;
}();

}  // namespace
