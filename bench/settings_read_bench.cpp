// The settings readers on large settings files: the wizard's [MANAGE] (read when its window is
// made) and [ADJUST] (read at every connect; benchmarks link the monitor build, whose wizard reads
// the three overrides there instead of loading the file as a parameter file), the camera-module
// viewer's CCM_VIEW and the device's CALIBRATION_DATA_GEN (read at every open).
// Each reader should parse the file once, however many keys it reads. The file holds the sections
// at its start and comment lines after them, up to the size in kilobytes given as the argument;
// a file past the profile functions' limit is refused at once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/lumetra_app.h"
#include "device/settings_file.h"
#include "device/touch_dev_base.h"
#include "plat/device_bus.h"
#include "plat/paths.h"
#include "res/resources.h"
#include "sim/attach.h"
#include "testkit/session.h"
#include "tools/ccm_viewer_settings.h"
#include "tuning/tuning_wiz_dlg.h"

namespace {

constexpr const char* kSections =
    "[MANAGE]\r\nCalibrationType=1\r\nCalibrationDirection=1\r\nExpertMode=0\r\nAutoMode=0\r\n"
    "SetThermParam=0\r\n"
    "[ADJUST]\r\nIntegAdjustMin=60\r\nIntegAdjustMax=150\r\nLevelFullRatioMin=5\r\nLevelFullRatioMax=50\r\n"
    "[CALIBRATION_DATA_GEN]\r\nenableAngle=1\r\nmarginX0=100\r\nmarginX1=100\r\nmarginY0=100\r\n"
    "marginY1=100\r\npreciseNx=4\r\npreciseNy=4\r\n"
    "[CCM_VIEW]\r\ncamera=1\r\nshowHistogram=1\r\ngain=30\r\ninvalidFringeX=4\r\ninvalidFringeY=3\r\n"
    "evalLines=10\r\ndefectThresholdRate=12\r\n"
    "[PARAMETERS]\r\ngain=20\r\n";

// One program folder, one sensor and one connected wizard for every benchmark of the run.
struct Rig {
  Rig() {
    res::InstallResources(res::Program::Tovanel);
    plat::deviceBus().useVirtual();
    sim::SensorConfig config;
    config.model = 8;
    sensor = sim::attachSensor(config);
    wizard = std::make_unique<CTuningWizDlg>(nullptr);
    wizard->Create(nullptr);
    const int models[] = {8};
    wizard->ConnectModels(models, 1);
  }
  std::u16string write(std::size_t kilobytes) {
    const std::filesystem::path file = session.sandbox() / ("Tovanel" + std::to_string(kilobytes) + ".ini");
    if (!std::filesystem::exists(file)) {
      std::ofstream out(file, std::ios::binary);
      out << kSections;
      const std::string line = "; a comment line that makes the settings file larger.............\r\n";
      for (std::size_t size = 0; size < kilobytes * 1024; size += line.size()) out << line;
    }
    return plat::windowsPath(file);
  }

  testkit::Session session;
  CLumetraApp app;
  std::shared_ptr<sim::Sensor> sensor;
  std::unique_ptr<CTuningWizDlg> wizard;
};

Rig& rig() {
  static Rig r;
  return r;
}

void WizardManage(benchmark::State& state) {
  const std::u16string path = rig().write(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    CTuningWizDlg wizard(nullptr);
    benchmark::DoNotOptimize(wizard.ReadManageSettings(path.c_str()));
  }
}

void WizardAdjust(benchmark::State& state) {
  const std::u16string path = rig().write(static_cast<std::size_t>(state.range(0)));
  if (!rig().wizard->Device()) state.SkipWithError("no sensor connected");
  for (auto _ : state) benchmark::DoNotOptimize(rig().wizard->ReadAdjustSettings(path.c_str()));
}

void ViewerSettings(benchmark::State& state) {
  const std::u16string path = rig().write(static_cast<std::size_t>(state.range(0)));
  CTouchDevBase* device = rig().wizard->Device();
  if (!device) state.SkipWithError("no sensor connected");
  for (auto _ : state) {
    CcmViewerSettings settings;
    benchmark::DoNotOptimize(LoadCcmViewerSettings(path.c_str(), *device, settings));
  }
}

void CalibrationDataGen(benchmark::State& state) {
  const std::u16string path = rig().write(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    CalibGenState calibGen;
    benchmark::DoNotOptimize(ReadCalibDataGen(path.c_str(), calibGen, false, true));
  }
}

// 64 KB, 1 MB, just under the 4 MiB limit, and 10 MB.
void Sizes(benchmark::internal::Benchmark* b) {
  for (const int kilobytes : {64, 1024, 4090, 10240}) b->Arg(kilobytes);
  b->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(WizardManage)->Apply(Sizes);
BENCHMARK(WizardAdjust)->Apply(Sizes);
BENCHMARK(ViewerSettings)->Apply(Sizes);
BENCHMARK(CalibrationDataGen)->Apply(Sizes);

}  // namespace
