// The monitor program live, on the real clock, with its windows presented offscreen: what the
// whole process costs while the simulated four-camera sensor streams and its demonstration
// finger circles (the poll-to-event path from the sensor's frame to the drawn waveform), and
// while the monitor window waits alone with nothing to do. A bare message loop with one 10 ms
// timer shows how well the timers keep their period.
//
// Each case runs once for a fixed stretch of wall time (LIVE_BENCH_SECONDS, 20 by default) after
// the program has settled, and reports:
//   cpu_percent        CPU time of the process (user + system, all threads) per wall second, in
//                      percent of one core: the figure to hold down, whatever else loads the machine
//   wakes_per_s        voluntary context switches per second: how often the UI thread slept
//   sensor_frames_per_s  frames the sensor sent (one per 'K' interval of its streaming time)
//   computed_per_s     frames the engine calculated (EBC_CALC_DONE)
//   dropped_per_s      frames sent but never calculated
//   drawn_per_s        pictures of the waveform window handed to the screen (its repaints)
//   repaints_per_s     pictures of all top-level windows handed to the screen
//   ticks_per_s        ticks of a 10 ms timer (the bare loop)
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/hub_messages.h"
#include "app/lumetra_app.h"
#include "app/main_dlg.h"
#include "device/events.h"
#include "plat/clock.h"
#include "plat/device_bus.h"
#include "plat/named_objects.h"
#include "plat/program_folder.h"
#include "process_meter.h"
#include "programs/program_start.h"
#include "res/resources.h"
#include "sim/attach.h"
#include "win/messages.h"

namespace {

using bench::ProcessMeter;
using Steady = std::chrono::steady_clock;

double Seconds() {
  const char* text = std::getenv("LIVE_BENCH_SECONDS");
  const double seconds = text ? std::atof(text) : 0;
  return seconds > 0 ? seconds : 20;
}

// Counts what the presenter hands to the screen: Qt's repaints of its top-level windows (one
// update request each, whatever part of the window it repaints).
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest) {
      if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow()) ++paints[widget];
    }
    return false;
  }
  long Total() const {
    long sum = 0;
    for (const auto& [widget, count] : paints) sum += count;
    return sum;
  }
  std::map<QWidget*, long> paints;
};

// The engine's frames as the windows hear of them.
class FrameCounter : public CMsgThrower {
 public:
  void OnBroadcast(int eventNumber, BroadcastEvent*) override {
    if (eventNumber == EBC_CALC_DONE) ++computed;
  }
  long computed = 0;
};

// The Qt window that shows a layer window: the top-level widget with its geometry.
QWidget* SurfaceOf(CWnd* window) {
  if (!window || !window->m_hWnd) return nullptr;
  RECT r;
  window->GetWindowRect(&r);
  const QRect geometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->geometry() == geometry) return w;
  return nullptr;
}

// One run of the monitor program, watched from a thread timer of its own message loops.
struct LiveRun {
  bool streaming = false;    // wait for the four windows and the finger, or for the search to end
  double settleSeconds = 0;  // from the start of the program
  double measureSeconds = 0;
  std::shared_ptr<sim::Sensor> sensor;

  Steady::time_point started;
  enum class Phase { Settling, Measuring, Done } phase = Phase::Settling;
  bool ready = false;
  ProcessMeter meter;
  PaintCounter paints;
  FrameCounter frames;
  QWidget* waveform = nullptr;
  long drawn = 0;
  long repaints = 0;
  std::string error;
};

LiveRun* gRun = nullptr;

CMainDlg* Hub() {
  return dynamic_cast<CMainDlg*>(AfxGetMainWnd());
}

void EndProgram() {
  gRun->phase = LiveRun::Phase::Done;
  if (CMainDlg* hub = Hub()) hub->PostMessage(WM_HUB_CLOSE_ALL);
}

void Watch(HWND, UINT, UINT_PTR id, DWORD) {
  LiveRun& run = *gRun;
  const double elapsed = std::chrono::duration<double>(Steady::now() - run.started).count();
  CMainDlg* hub = Hub();
  switch (run.phase) {
    case LiveRun::Phase::Settling: {
      const bool windows =
          hub && hub->GetSlot(HUB_SLOT_MONITOR) &&
          (!run.streaming || (hub->GetSlot(HUB_SLOT_SENSOR_ADJUST) && hub->GetSlot(HUB_SLOT_WAVE_VIEW) &&
                              hub->GetSlot(HUB_SLOT_PARAMETERS)));
      if (elapsed > run.settleSeconds + 60) {
        run.error = "the program did not reach the state to measure";
        EndProgram();
      } else if (windows && elapsed >= run.settleSeconds) {
        if (run.streaming) run.waveform = SurfaceOf(hub->GetSlot(HUB_SLOT_WAVE_VIEW));
        qApp->installEventFilter(&run.paints);
        run.frames.Subscribe();
        run.meter.Start();
        run.phase = LiveRun::Phase::Measuring;
      }
      break;
    }
    case LiveRun::Phase::Measuring:
      if (elapsed >= run.settleSeconds + run.measureSeconds) {
        run.meter.Stop();
        run.frames.Unsubscribe();
        qApp->removeEventFilter(&run.paints);
        run.repaints = run.paints.Total();
        run.drawn = run.waveform ? run.paints.paints[run.waveform] : 0;
        run.ready = true;
        EndProgram();
      }
      break;
    case LiveRun::Phase::Done:
      KillTimer(nullptr, id);
      break;
  }
}

// Starts the monitor program as its main does, in a folder of its own, and watches it.
void RunMonitor(LiveRun& run) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("live_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  plat::setProgramFolder(folder);
  plat::setNamedObjectFolder(folder);
  res::InstallResources(res::Program::Halvex);
  InstallHubWindows();
  if (run.streaming) {
    ::setenv("SENSOR_SIM", "8", 1);
    run.sensor = AttachSimulatedSensor();
  } else {
    plat::deviceBus().useVirtual();  // no sensor at all: the search finds nothing and the window waits
  }
  gRun = &run;
  {
    CLumetraApp app;
    run.started = Steady::now();
    SetTimer(nullptr, 0, 100, Watch);  // coarse, so that the watch itself costs next to nothing
    plat::runApplication();
  }
  gRun = nullptr;
  if (run.sensor) sim::detachSensor(*run.sensor);
  ::unsetenv("SENSOR_SIM");
  std::filesystem::remove_all(folder);
}

void Report(benchmark::State& state, const LiveRun& run) {
  if (!run.ready) {
    state.SkipWithError(run.error.empty() ? "the run ended early" : run.error.c_str());
    return;
  }
  const double wall = run.meter.Wall();
  state.SetIterationTime(wall);
  state.counters["cpu_percent"] = run.meter.CpuPercent();
  state.counters["wakes_per_s"] = run.meter.WakesPerSecond();
  state.counters["repaints_per_s"] = static_cast<double>(run.repaints) / wall;
  if (run.streaming) {
    const double interval = run.sensor->settings().interval;
    const double sent = wall * 1000 / (interval > 0 ? interval : 1);
    state.counters["sensor_frames_per_s"] = sent / wall;
    state.counters["computed_per_s"] = static_cast<double>(run.frames.computed) / wall;
    state.counters["dropped_per_s"] = std::max(0.0, sent - static_cast<double>(run.frames.computed)) / wall;
    state.counters["drawn_per_s"] = static_cast<double>(run.drawn) / wall;
  }
}

// streaming: the monitor, sensor-adjust, waveform and parameter windows that the connect opens,
// on the simulated model 8 with its demonstration finger circling (it comes down 12 s after the
// start); otherwise the monitor window alone with no sensor to find, with nothing to do after
// the search.
void Monitor(benchmark::State& state, bool streaming) {
  for (auto _ : state) {
    LiveRun run;
    run.streaming = streaming;
    run.settleSeconds = streaming ? 15 : 3;
    run.measureSeconds = Seconds();
    RunMonitor(run);
    Report(state, run);
  }
}

// A message loop with nothing but a 10 ms thread timer, without windows or presenter.
void TimerPeriod(benchmark::State& state) {
  for (auto _ : state) {
    static long ticks = 0;
    ticks = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
    ProcessMeter meter;
    meter.Start();
    const auto end = Steady::now() + std::chrono::duration<double>(Seconds());
    MSG msg;
    while (Steady::now() < end && GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    meter.Stop();
    KillTimer(nullptr, timer);
    state.SetIterationTime(meter.Wall());
    state.counters["ticks_per_s"] = static_cast<double>(ticks) / meter.Wall();
    state.counters["cpu_percent"] = meter.CpuPercent();
    state.counters["wakes_per_s"] = meter.WakesPerSecond();
  }
}

BENCHMARK(TimerPeriod)->Name("Live/timer_10ms")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Monitor, idle, false)
    ->Name("Live/monitor_idle")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Monitor, streaming, true)
    ->Name("Live/model8_four_windows")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
