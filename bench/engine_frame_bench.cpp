// The per-frame touch calculation on prebuilt camera lines of the simulated sensor's scene: the
// device's frame step in the calculate state, and the type dispatch alone. The poll gives one
// frame per 10 ms; the calculation should cost microseconds and allocate nothing.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/calc_control.h"
#include "engine/calc_support.h"
#include "engine/calibration_transform.h"
#include "engine/dual_tracker.h"
#include "engine/fixed_math.h"
#include "sim/line_renderer.h"
#include "sim/model_table.h"
#include "sim/optics.h"
#include "sim/settings.h"

namespace {

// Counts every call to the global operator new, read before and after a timed loop; relaxed
// ordering is enough because only the totals are compared.
std::atomic<long> gAllocations{0};

}  // namespace

// Replaces the global operator new for the whole program so that every heap allocation is counted;
// a zero size becomes 1, so malloc still returns a distinct pointer, and a failure throws
// bad_alloc.
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Both deletes free with free() to pair with the malloc above; the sized form ignores the size.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

// Frames are prebuilt once; Point wraps the frame counter, so the timed loop cycles through them.
constexpr int kFrames = 64;

// Camera lines of a model for a run of frames, and the engine records of an opened device.
struct Bench {
  // All rendering and vector allocation happens here, before any counter is read, so the timed
  // loop only reads prepared lines.
  Bench(int model, int calcType, int fingers, bool moving) : spec{}, params{} {
    const sim::ModelInfo& m = sim::modelInfo(model);
    const sim::SensorSettings settings = sim::powerOnSettings(m);
    sim::SensorConfig config;
    config.model = model;
    const sim::LineRenderer renderer(m, settings, config);
    sim::Noise noise(3);
    const double w = m.cameraDistance;
    const double h = std::trunc(w * static_cast<double>(m.verticalRatio));
    for (int c = 0; c < m.cameras; ++c) ref[c] = renderer.reference(c, noise);
    frames.resize(kFrames);
    for (int f = 0; f < kFrames; ++f) {
      // Static cases keep t at 0; moving ones advance per frame, so the first finger is at (-5600,
      // 9250) at frame 10.
      const double t = moving ? f : 0;
      std::vector<sim::FingerAt> at;
      if (fingers >= 1) at.push_back({-6000 + 40 * t, 9000 + 25 * t, 150});
      if (fingers >= 2) at.push_back({5000 - 30 * t, 13000 - 20 * t, 150});
      for (int c = 0; c < m.cameras; ++c) {
        frames[f][c] =
            renderer.live(c, sim::shadowSpans(c, w, h, settings.cameras[c].lens, m.pixels, at), noise);
      }
    }
    spec.modelId = model;
    spec.pixelsPerLine = m.pixels;
    spec.cameraCount = static_cast<std::uint16_t>(m.cameras);
    spec.cameraDistance = m.cameraDistance;
    for (int c = 0; c < m.cameras; ++c) {
      const sim::CameraSettings& s = settings.cameras[c];
      CamCalcParams& cam = params.cam[c];
      cam.first = s.first;
      cam.last = s.last;
      cam.dlvl = static_cast<std::int16_t>(s.dlvl);
      cam.dlvl_sh = static_cast<std::int16_t>(s.dlvlSh);
      cam.hlvl = static_cast<std::int16_t>(s.hlvl);
      cam.cp = s.lens.cp;
      cam.p_h = s.lens.p_h;
      cam.p_ofs = s.lens.xOffset;
      cam.phy0 = s.lens.phy0;
      for (int k = 0; k < 6; ++k) cam.a[k] = s.lens.a[k];
      // Converts each camera's lens parameters into the work record's lens table.
      ConvertLensParams(cam, work.lens[c]);
      // refPtr points into the ref vectors, which must not be resized after this.
      refPtr[c] = ref[c].data();
    }
    params.mlvl = settings.mlvl;
    params.x_min = settings.xMin;
    params.x_max = settings.xMax;
    params.y_min = settings.yMin;
    params.y_max = settings.yMax;
    // Model 8 allows 6 peaks and 4 touches; every other model allows 4 and 2.
    params.max_peaks = model == 8 ? 6 : 4;
    params.max_touches = model == 8 ? 4 : 2;
    params.smooth_depth = 4;
    params.smooth_reset = 256;
    params.calc_option = 6;
    params.track_interval = 1;
    params.track_shift = 8;
    // Passes the address of this Bench's tracker member, so the Bench is built in place in each
    // benchmark and never copied.
    DualTrackerSetState(&tracker);
    DualTrackerSetGeometry(spec.cameraDistance, &params);
    DualTrackerReset();
    control.SetCalcType(calcType);
    control.SetEdgeLogic(0, spec, work);
    // Puts the control in the calculate state, so each ProcessCalcFrame runs the touch
    // calculation.
    control.SetCalcState(kCalcStateCalculate);
    CalInitDefaultData(4, 1, {-20000, 200}, {20000, 40000}, {2185, 2185, 2185, 2185}, calibration);
  }

  // Frame f uses stored frame f % 64, so f = 70 reads frame 6; only the first spec.cameraCount
  // pointers are set.
  void Point(int f) {
    for (int c = 0; c < spec.cameraCount; ++c) livePtr[c] = frames[f % kFrames][c].data();
  }

  // Discards calc events, so event delivery adds nothing to the measured cost.
  struct NullSink : ICalcEventSink {
    void ThrowCalcEvent(CalcEvent) override {}
  };

  SensorSpec spec;
  CalcParams params;
  CalcWork work{};
  CalcResult result{};
  LastOutput last{};
  CalibrationData calibration{};
  DualTrackerState tracker{};
  NullSink sink;
  // Declared after sink, so sink is already constructed when control takes it.
  CCalcControl control{sink};
  std::array<std::vector<std::uint8_t>, 4> ref;
  std::vector<std::array<std::vector<std::uint8_t>, 4>> frames;
  const std::uint8_t* livePtr[4] = {};
  std::uint8_t* refPtr[4] = {};
};

void Report(benchmark::State& state, long allocations) {
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // max with 1 avoids dividing by zero when no iteration ran.
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) /
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void FrameStep(benchmark::State& state, int model, int calcType, int fingers, bool moving) {
  Bench b(model, calcType, fingers, moving);
  int f = 0;
  // Taken after Bench is built, so setup allocations are left out of allocs_per_frame.
  const long before = gAllocations.load();
  for (auto _ : state) {
    b.Point(f++);
    b.control.ProcessCalcFrame(
        {b.spec, b.livePtr, b.refPtr, b.params, b.calibration, nullptr, nullptr, b.work, b.last, b.result});
    benchmark::DoNotOptimize(b.result);
  }
  Report(state, gAllocations.load() - before);
}

void Dispatch(benchmark::State& state, int model, int calcType, int fingers, bool moving) {
  Bench b(model, calcType, fingers, moving);
  int f = 0;
  const long before = gAllocations.load();
  for (auto _ : state) {
    b.Point(f++);
    // Without ProcessCalcFrame, the result is cleared and given its calc-type bits by hand before
    // each call.
    std::memset(&b.result, 0, sizeof(b.result));
    ApplyCalcType(calcType, b.result.csts);
    benchmark::DoNotOptimize(
        CalcTouchMain(b.spec, b.livePtr, b.refPtr, b.params, nullptr, nullptr, b.work, b.result));
  }
  Report(state, gAllocations.load() - before);
}

// Registration runs during static initialization; the bool exists only to run the lambda.
const bool kRegistered = [] {
  struct Setup {
    int model;
    int type;
  };
  for (const Setup s : {Setup{4, kCalcTypeSingle}, Setup{4, kCalcTypeDual}, Setup{8, kCalcTypeDual}}) {
    for (int fingers = 0; fingers <= 2; ++fingers) {
      for (bool moving : {false, true}) {
        // No fingers means nothing to move, so each setup gives five cases, and the three setups
        // give 15 names, each registered for both functions (30 benchmarks).
        if (fingers == 0 && moving) continue;
        const std::string name = "model" + std::to_string(s.model) + "/type" + std::to_string(s.type) + "/" +
                                 std::to_string(fingers) + "fingers" + (moving ? "/moving" : "/static");
        benchmark::RegisterBenchmark(("ProcessCalcFrame/" + name).c_str(), FrameStep, s.model, s.type,
                                     fingers, moving);
        benchmark::RegisterBenchmark(("CalcTouchMain/" + name).c_str(), Dispatch, s.model, s.type, fingers,
                                     moving);
      }
    }
  }
  return true;
}();

}  // namespace
