// Saves of many keys, on a connected simulated model 8: the tuning wizard's adjusted parameter
// file saved again over the day's file (which holds an operator's comment lines), a parameter file
// saved where none was, and the light-line keys of one camera written into the settings file.
// Wall time per save (a save waits for the disk), with what each save asked of the file system:
// the bytes the saving thread handed to write calls and the number of those calls
// (/proc/thread-self/io, which leaves out the other threads' wake-ups).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "device/events.h"
#include "device/sensor_models.h"
#include "plat/device_bus.h"
#include "plat/paths.h"
#include "res/resources.h"
#include "sim/attach.h"
#include "testkit/session.h"
#include "win/win_app.h"

namespace {

// One sandbox, one sensor and one open device for every benchmark of the run.
struct Rig {
  Rig() {
    res::InstallResources(res::Program::Halvex);
    plat::deviceBus().useVirtual();
    SetBroadCaster(&broadcaster);
    sim::SensorConfig config;
    config.model = 8;
    sensor = sim::attachSensor(config);
    device = CreateTouchDevice(8);
    if (device->Open() != kOpenConnected) device.reset();
    app.SetProfileName(plat::windowsPath(session.sandbox() / "Halvex.ini").c_str());
  }
  ~Rig() {
    device.reset();
    SetBroadCaster(nullptr);
  }
  std::u16string path(const char* name) const { return plat::windowsPath(session.sandbox() / name); }

  testkit::Session session;
  CBroadCaster broadcaster;
  CWinApp app;
  std::shared_ptr<sim::Sensor> sensor;
  std::unique_ptr<CTouchDevBase> device;
};

Rig& rig() {
  static Rig r;
  return r;
}

// The write calls of this thread so far and the bytes they handed over.
struct WriteCalls {
  double bytes = 0;
  double calls = 0;
};

WriteCalls ReadWriteCalls() {
  std::ifstream in("/proc/thread-self/io");
  WriteCalls counts;
  std::string name;
  double value = 0;
  while (in >> name >> value) {
    if (name == "wchar:") counts.bytes = value;
    if (name == "syscw:") counts.calls = value;
  }
  return counts;
}

// Runs `save` once per iteration, `prepare` (untimed, uncounted) before each.
template <typename Prepare, typename Save>
void MeasureSaves(benchmark::State& state, Prepare prepare, Save save) {
  if (!rig().device) {
    state.SkipWithError("no sensor connected");
    return;
  }
  double bytes = 0;
  double calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    const WriteCalls before = ReadWriteCalls();
    state.ResumeTiming();
    if (!save()) state.SkipWithError("the save failed");
    state.PauseTiming();
    const WriteCalls after = ReadWriteCalls();
    bytes += after.bytes - before.bytes;
    calls += after.calls - before.calls;
    state.ResumeTiming();
  }
  state.counters["bytes_written"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
  state.counters["write_calls"] = benchmark::Counter(calls, benchmark::Counter::kAvgIterations);
}

void AdjustedFileOverTheDaysFile(benchmark::State& state) {
  const std::u16string file = rig().path("SIM000000001_adjusted.prm");
  const std::filesystem::path native = plat::nativePath(file);
  // Every run (the library runs a benchmark more than once) starts from the same day's file.
  std::filesystem::remove(native);
  if (rig().device && rig().device->SaveParamFile(file.c_str())) {
    std::string text;
    std::getline(std::ifstream(native, std::ios::binary), text, '\0');
    text.insert(text.find("[PARAMETERS]"),
                "; checked by the line operator\r\n; gain raised for the bezel\r\n");
    std::ofstream(native, std::ios::binary) << text;
  }
  MeasureSaves(
      state, [] {}, [&] { return rig().device->SaveParamFile(file.c_str()) == 1; });
}

void NewParamFile(benchmark::State& state) {
  const std::u16string file = rig().path("new.prm");
  MeasureSaves(
      state, [&] { std::filesystem::remove(plat::nativePath(file)); },
      [&] { return rig().device->SaveParamFile(file.c_str()) == 1; });
}

void LightLineKeys(benchmark::State& state) {
  MeasureSaves(
      state, [] {},
      [] {
        rig().device->SaveLightLinesToIni(1, PeakRecord{120, -2, 3, -4, 5, 20, 60000});
        return true;
      });
}

BENCHMARK(AdjustedFileOverTheDaysFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(NewParamFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LightLineKeys)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
