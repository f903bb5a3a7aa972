// The tuning wizard's signal-level step live, on the real clock, with its window presented
// offscreen: what the process costs while the step waits for the sensor (its pumped waits for
// settling light, frames and the integration adjustment), on the simulated four-camera sensor.
//
// Two cases in one run, side by side:
//   Wizard/level_step            the program as it is
//   Wizard/level_step_spinning   the same step with the layer's idle wait replaced by a spin for
//                                the length of the step: the waits look at the queue again and
//                                again until their time is up, as pumped waits that spin instead
//                                of sleeping would (the figure to compare with)
// Counters: cpu_percent (user + system CPU time of the process per wall second of the step, in
// percent of one core), wakes_per_s (voluntary context switches), step_seconds (wall time of the
// step, which must not grow when the waits sleep).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/hub_messages.h"
#include "app/lumetra_app.h"
#include "app/main_dlg.h"
#include "plat/clock.h"
#include "plat/message_queue.h"
#include "plat/named_objects.h"
#include "plat/program_folder.h"
#include "process_meter.h"
#include "programs/program_start.h"
#include "res/resources.h"
#include "res/tuning_wiz_ids.h"
#include "sim/attach.h"
#include "tuning/tuning_wiz_dlg.h"
#include "win/messages.h"

namespace {

using Steady = std::chrono::steady_clock;

struct StepRun {
  bool spinning = false;
  std::shared_ptr<sim::Sensor> sensor;
  Steady::time_point started;
  enum class Phase { Connecting, Pressed, Running, Done } phase = Phase::Connecting;
  bench::ProcessMeter meter;
  bool ready = false;
  std::string error;
};

StepRun* gRun = nullptr;

CMainDlg* Hub() {
  return dynamic_cast<CMainDlg*>(AfxGetMainWnd());
}

CTuningWizDlg* Wizard() {
  CMainDlg* hub = Hub();
  return hub ? dynamic_cast<CTuningWizDlg*>(hub->GetSlot(HUB_SLOT_TUNING_WIZARD)) : nullptr;
}

// A wait that never sleeps: it looks at the clock until the deadline.
void Spin(plat::Clock::Micros deadline) {
  while (plat::clock().now() < deadline) {
  }
}

void EndProgram() {
  gRun->phase = StepRun::Phase::Done;
  if (CMainDlg* hub = Hub()) hub->PostMessage(WM_HUB_CLOSE_ALL);
}

// Runs from a thread timer in every loop, the step's pumped waits included.
void Watch(HWND, UINT, UINT_PTR id, DWORD) {
  StepRun& run = *gRun;
  const double elapsed = std::chrono::duration<double>(Steady::now() - run.started).count();
  CTuningWizDlg* wizard = Wizard();
  if (run.phase != StepRun::Phase::Done && elapsed > 240) {
    run.error = "the step did not run to its end";
    EndProgram();
    return;
  }
  switch (run.phase) {
    case StepRun::Phase::Connecting:
      if (wizard && wizard->Device() && wizard->WaveView(1) && elapsed > 3) {
        run.phase = StepRun::Phase::Pressed;
        run.meter.Start();
        if (run.spinning) plat::setIdleWait(Spin);
        wizard->GetDlgItem(res::tuning_wiz::kAdjustSignalLevel)->PostMessage(BM_CLICK);
      }
      break;
    case StepRun::Phase::Pressed:
      if (wizard && wizard->IsBusy()) run.phase = StepRun::Phase::Running;
      break;
    case StepRun::Phase::Running:
      if (!wizard || !wizard->IsBusy()) {
        run.meter.Stop();
        run.ready = wizard && wizard->Device();
        if (!run.ready) run.error = "the sensor was lost during the step";
        EndProgram();
      }
      break;
    case StepRun::Phase::Done:
      KillTimer(nullptr, id);
      break;
  }
}

// Starts the tuning-wizard program as its main does, in a folder of its own with its settings
// file, on the simulated model 8, and watches it.
void RunWizard(StepRun& run) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("wizard_level_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Tovanel.ini", std::ios::binary) << "[MANAGE]\r\n";
  plat::setProgramFolder(folder);
  plat::setNamedObjectFolder(folder);
  res::InstallResources(res::Program::Tovanel);
  InstallHubWindows();
  ::setenv("SENSOR_SIM", "8", 1);
  run.sensor = AttachSimulatedSensor();
  gRun = &run;
  {
    CLumetraApp app;
    run.started = Steady::now();
    SetTimer(nullptr, 0, 100, Watch);
    plat::runApplication();
  }
  gRun = nullptr;
  if (run.sensor) sim::detachSensor(*run.sensor);
  ::unsetenv("SENSOR_SIM");
  std::filesystem::remove_all(folder);
}

void LevelStep(benchmark::State& state, bool spinning) {
  for (auto _ : state) {
    StepRun run;
    run.spinning = spinning;
    RunWizard(run);
    if (!run.ready) {
      state.SkipWithError(run.error.empty() ? "the run ended early" : run.error.c_str());
      return;
    }
    state.SetIterationTime(run.meter.Wall());
    state.counters["cpu_percent"] = run.meter.CpuPercent();
    state.counters["wakes_per_s"] = run.meter.WakesPerSecond();
    state.counters["step_seconds"] = run.meter.Wall();
  }
}

BENCHMARK_CAPTURE(LevelStep, sleeping, false)
    ->Name("Wizard/level_step")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(LevelStep, spinning, true)
    ->Name("Wizard/level_step_spinning")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
