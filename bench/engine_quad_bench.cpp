// The four-camera calculation (calculation type 8, model 8): the dispatch on prebuilt scene
// frames of the simulated sensor with 0, 1, 2 and 4 fingers, and the solver alone on those
// and on an adversarial frame (four wide shadows per camera crossing in more ghost candidates
// than the table holds, with and without a stray shadow). The poll gives one frame per 10 ms.
// The combination search is shown beside the plain enumeration it replaces. A seeded set of random
// shadow frames gives the solver's slowest frame, which must stay well inside the poll's 10 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "../engine/src/quad_internal.h"
#include "../tests/engine/engine_test_support.h"
#include "../tests/engine/quad_scene.h"
#include "engine/calc_main.h"
#include "engine/calc_support.h"
#include "engine/camera_geometry.h"
#include "engine/fixed_math.h"
#include "engine/quad_tracker.h"
#include "sim/line_renderer.h"
#include "sim/model_table.h"
#include "sim/optics.h"
#include "sim/settings.h"

namespace {

constexpr int kFrames = 64;

std::vector<quadscene::Disc> Fingers(int count, double t) {
  const quadscene::Disc all[4] = {{-9000 + 40 * t, 4000 + 25 * t, 150},
                                  {-2000 + 10 * t, 12000 - 30 * t, 150},
                                  {5000 - 30 * t, 6000 + 20 * t, 150},
                                  {10000 - 20 * t, 14000 - 10 * t, 150}};
  return {all, all + count};
}

// Model 8's records as an opened device holds them, and its lines for a run of frames.
struct Rig {
  Rig(int fingers, bool moving) : model(sim::modelInfo(8)), settings(sim::powerOnSettings(model)) {
    const sim::LineRenderer renderer(model, settings, config);
    sim::Noise noise(3);
    SetupCameraGeometry(model.cameraDistance, model.verticalRatio, cameras, sides, 0);
    for (int c = 0; c < 4; ++c) ref[c] = renderer.reference(c, noise);
    frames.resize(kFrames);
    for (int f = 0; f < kFrames; ++f) {
      std::vector<sim::FingerAt> at;
      for (const auto& d : Fingers(fingers, moving ? f : 0)) at.push_back({d.x, d.y, d.r});
      for (int c = 0; c < 4; ++c) {
        frames[f][c] = renderer.live(c,
                                     sim::shadowSpans(c, model.cameraDistance, cameras[2].y,
                                                      settings.cameras[c].lens, model.pixels, at),
                                     noise);
      }
    }
    for (int c = 0; c < 4; ++c) refPtr[c] = ref[c].data();
    enginetest::ConvertAllLenses(params, work);
    work.eEdgeLogic = 1;
    QuadTrackerSetState(&tracker);
    QuadTrackerSetGeometry(spec.cameraDistance, &params);
    QuadTrackerReset();
  }

  const sim::ModelInfo& model;
  sim::SensorSettings settings;
  sim::SensorConfig config;
  SensorSpec spec = enginetest::ModelSpec(8);
  CalcParams params = enginetest::ModelParams(8);
  CalcWork work{};
  CalcResult result{};
  QuadTrackerState tracker{};
  CameraGeom cameras[4]{};
  CameraSide sides[4]{};
  std::array<std::vector<std::uint8_t>, 4> ref;
  std::vector<std::array<std::vector<std::uint8_t>, 4>> frames;
  const std::uint8_t* livePtr[4] = {};
  const std::uint8_t* refPtr[4] = {};
};

void Rate(benchmark::State& state) {
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Dispatch(benchmark::State& state, int fingers, bool moving) {
  Rig r(fingers, moving);
  int f = 0;
  for (auto _ : state) {
    for (int c = 0; c < 4; ++c) r.livePtr[c] = r.frames[f % kFrames][c].data();
    ++f;
    std::memset(&r.result, 0, sizeof(r.result));
    ApplyCalcType(kCalcTypeQuad, r.result.csts);
    benchmark::DoNotOptimize(
        CalcTouchMain(r.spec, r.livePtr, r.refPtr, r.params, r.cameras, r.sides, r.work, r.result));
  }
  Rate(state);
  state.counters["touches"] = (r.result.csts & kCstsTouchValid) != 0 ? r.result.scnt + 1 : 0;
}

// The solver alone on one frame of angle lists; `previous` touches stand in the tracker first,
// so the search looks for as many touches as there were.
void Solver(benchmark::State& state, const quadscene::Frame& frame, int previous) {
  CameraGeom cameras[4];
  CameraSide sides[4];
  SetupCameraGeometry(32767, 0.5625f, cameras, sides, 0);
  QuadTrackerState tracker{};
  QuadTrackerSetState(&tracker);
  QuadTrackerReset();
  const quadscene::Frame seed = quadscene::MakeFrame(32767, cameras[2].y, Fingers(previous, 0));
  for (auto _ : state) {
    if (previous > 0) {
      state.PauseTiming();
      QuadTrackerReset();
      QuadSolveTouches(seed.counts, seed.lists, cameras, sides);
      state.ResumeTiming();
    }
    QuadSolveTouches(frame.counts, frame.lists, cameras, sides);
    benchmark::DoNotOptimize(tracker.current.liveMask);
  }
  Rate(state);
  state.counters["touches"] = QuadGetTouchCount();
}

// The combination search over the adversarial frame's candidates, taken all as the rest list
// that must cover every shadow with four of them (the largest search the solver can ask for).
struct SearchInput {
  SearchInput() {
    CameraGeom cameras[4];
    CameraSide sides[4];
    SetupCameraGeometry(32767, 0.5625f, cameras, sides, 0);
    const quadscene::Frame f = quadscene::AdversarialFrame(true);
    QuadSelection sel{};
    for (int c = 0; c < 4; ++c) {
      sel.counts[c] = 4;
      for (int j = 0; j < 4; ++j)
        sel.shadows[c][j].shadow = {f.lists[c][j].angin, f.lists[c][j].angout, 0, 0};
    }
    static QuadCandidate a[kQuadMaxCandidates], b[kQuadMaxCandidates];
    QuadCandidate* list = nullptr;
    count = BuildQuadCandidates(cameras, sel, a, b, kQuadMaxCandidates, &list);
    for (int i = 0; i < count; ++i) {
      for (int c = 0; c < 4; ++c)
        covers[i] |= static_cast<std::uint16_t>(1u << (4 * c + list[i].shadow[c] - 1));
      reachable |= covers[i];
    }
  }
  int count = 0;
  std::uint16_t covers[kQuadMaxCandidates] = {};
  std::uint16_t reachable = 0;  // the shadows some candidate uses (the stray one no candidate does)
};

// all: every shadow must be covered (the stray one can't be); else the shadows some candidate uses.
void SearchPruned(benchmark::State& state, bool all) {
  const SearchInput in;
  const std::uint16_t uncovered = all ? 0xFFFF : in.reachable;
  std::uint8_t out[200][kTouchSlots];
  int found = 0;
  for (auto _ : state) {
    found = quad::FindCoveringCombinations(in.covers, in.count, 4, uncovered, out, 200);
    benchmark::DoNotOptimize(found);
  }
  state.counters["candidates"] = in.count;
  state.counters["found"] = found;
}

// Every combination of four in lexicographic order, each checked whole: what the search costs
// without pruning.
void SearchFull(benchmark::State& state, bool all) {
  const SearchInput in;
  const std::uint16_t uncovered = all ? 0xFFFF : in.reachable;
  int found = 0;
  for (auto _ : state) {
    found = 0;
    const int n = in.count;
    for (int i = 0; i < n && found < 200; ++i)
      for (int j = i + 1; j < n && found < 200; ++j)
        for (int k = j + 1; k < n && found < 200; ++k)
          for (int l = k + 1; l < n && found < 200; ++l)
            if (((in.covers[i] | in.covers[j] | in.covers[k] | in.covers[l]) & uncovered) == uncovered)
              ++found;
    benchmark::DoNotOptimize(found);
  }
  state.counters["candidates"] = in.count;
  state.counters["found"] = found;
}

// 1 to 6 shadows on each camera, anywhere in its quarter-turn view, from a pencil tip to a palm
// wide (each frame draws its own widest); overlapping ones merge as the shadow detection would
// see them.
quadscene::Frame RandomFrame(std::mt19937& rng) {
  const double pi = std::numbers::pi;
  const double base[4] = {pi / 2, 0, pi, 3 * pi / 2};  // where each camera's view starts
  std::uniform_int_distribution<int> count(1, 6);
  std::uniform_real_distribution<double> centre(0.02, pi / 2 - 0.02);
  const double widest = std::uniform_real_distribution<double>(0.01, 0.35)(rng);
  std::uniform_real_distribution<double> half(0.002, widest);
  quadscene::Frame f;
  for (int c = 0; c < 4; ++c) {
    std::vector<std::pair<double, double>> spans;
    for (int n = count(rng); n > 0; --n) {
      const double at = base[c] + centre(rng);
      const double h = half(rng);
      spans.emplace_back(at - h, at + h);
    }
    const auto merged = quadscene::MergeSpans(spans);
    f.counts[c] = static_cast<std::uint16_t>(merged.size());
    for (std::size_t j = 0; j < merged.size(); ++j) {
      f.lists[c][j].angin = static_cast<std::int32_t>(merged[j].first * 4194304.0);
      f.lists[c][j].angout = static_cast<std::int32_t>(merged[j].second * 4194304.0);
      f.lists[c][j].peak = 800;
    }
  }
  return f;
}

// Each random frame follows a frame of four touches (the assignment to four predictions is the
// largest), timed three times from the same state with the fastest kept, so that other load on
// the machine does not pass for a slow frame. Reports the slowest frame, the 99th percentile and
// the mean; the benchmark's time is the slowest frame.
void RandomWorst(benchmark::State& state, int frameCount) {
  CameraGeom cameras[4];
  CameraSide sides[4];
  SetupCameraGeometry(32767, 0.5625f, cameras, sides, 0);
  QuadTrackerState tracker{};
  QuadTrackerSetState(&tracker);
  const quadscene::Frame seed = quadscene::MakeFrame(32767, cameras[2].y, Fingers(4, 0));
  std::mt19937 rng(20261214);
  std::vector<quadscene::Frame> frames;
  for (int i = 0; i < frameCount; ++i) frames.push_back(RandomFrame(rng));
  std::vector<double> micros(frames.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
      double best = 1e30;
      for (int repeat = 0; repeat < 3; ++repeat) {
        QuadTrackerReset();
        QuadSolveTouches(seed.counts, seed.lists, cameras, sides);
        const auto start = std::chrono::steady_clock::now();
        QuadSolveTouches(frames[i].counts, frames[i].lists, cameras, sides);
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::micro>(end - start).count());
      }
      micros[i] = best;
    }
    state.SetIterationTime(*std::max_element(micros.begin(), micros.end()) / 1e6);
  }
  std::vector<double> sorted = micros;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double m : sorted) sum += m;
  state.counters["frames"] = static_cast<double>(sorted.size());
  state.counters["max_us"] = sorted.back();
  state.counters["p99_us"] = sorted[sorted.size() * 99 / 100];
  state.counters["mean_us"] = sum / static_cast<double>(sorted.size());
}

const bool kRegistered = [] {
  for (int fingers : {0, 1, 2, 4}) {
    for (bool moving : {false, true}) {
      if (fingers == 0 && moving) continue;
      const std::string name = "CalcTouchMain/model8/type8/" + std::to_string(fingers) + "fingers" +
                               (moving ? "/moving" : "/static");
      benchmark::RegisterBenchmark(name.c_str(), Dispatch, fingers, moving);
    }
  }
  for (int fingers : {1, 2, 4}) {
    static std::vector<quadscene::Frame> frames;
    frames.reserve(8);
    frames.push_back(quadscene::MakeFrame(32767, 18431, Fingers(fingers, 0)));
    benchmark::RegisterBenchmark(("QuadSolveTouches/" + std::to_string(fingers) + "fingers").c_str(), Solver,
                                 frames.back(), 0);
  }
  for (bool stray : {false, true}) {
    for (int previous : {0, 4}) {
      const std::string name = std::string("QuadSolveTouches/adversarial") + (stray ? "_stray" : "") +
                               "/previous" + std::to_string(previous);
      benchmark::RegisterBenchmark(name.c_str(), Solver, quadscene::AdversarialFrame(stray), previous);
    }
  }
  benchmark::RegisterBenchmark("QuadSolveTouches/random_1to6_shadows/after4touches/slowest", RandomWorst,
                               10000)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  for (bool all : {true, false}) {
    const std::string cover = all ? "every_shadow" : "used_shadows";
    benchmark::RegisterBenchmark(("CoveringSearch/adversarial/" + cover + "/pruned").c_str(), SearchPruned,
                                 all);
    benchmark::RegisterBenchmark(("CoveringSearch/adversarial/" + cover + "/full").c_str(), SearchFull, all)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
