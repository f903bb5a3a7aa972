// Presenting one change: the waveform window of the four-camera model (four line panels over the
// window's controls) is shown through the presenter, one panel's plot is drawn over, and the
// timed part brings the screen up to date: the presenter's look at the windows, the compose and
// Qt's repaint of the window. The panels redraw every 50 ms each, so four panels ask for this up
// to 80 times a second; its cost should follow the panel's size, not the window's.
//
// Reports the cost per present and the page faults per present (fresh memory for every picture
// shows there).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <QCoreApplication>

#include "app/owned_window.h"
#include "app/sensor_wave_view_dlg.h"
#include "device/events.h"
#include "device/sensor_models.h"
#include "device/touch_dev_base.h"
#include "plat/device_bus.h"
#include "plat/presenter.h"
#include "res/resources.h"
#include "sim/attach.h"
#include "testkit/session.h"
#include "win/gdi.h"

namespace {

long MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

void PanelChange(benchmark::State& state) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testkit::Session session;
  res::InstallResources(res::Program::Halvex);
  plat::deviceBus().useVirtual();
  CBroadCaster broadcaster;
  SetBroadCaster(&broadcaster);
  sim::SensorConfig config;
  config.model = 8;
  const auto sensor = sim::attachSensor(config);
  auto device = CreateTouchDevice(8);
  if (device->Open() != kOpenConnected) {
    state.SkipWithError("the simulated model 8 device did not open");
    return;
  }
  {
    OwnedWindow<CSensorWaveViewDlg> window(new CSensorWaveViewDlg(device.get(), nullptr));
    window->Create(nullptr);
    window->ShowWindow(SW_SHOW);
    session.runUntilIdle();
    plat::startPresenter();
    plat::syncPresenter();
    QCoreApplication::processEvents();

    CWnd* plot = window->GetLinePanel(0)->GetDlgItem(CLineDataViewChildDlg::IDC_PLOT);
    RECT area;
    plot->GetClientRect(&area);
    int change = 0;
    long faults = 0;
    for (auto _ : state) {
      state.PauseTiming();
      CDC* dc = plot->GetDC();
      dc->FillSolidRect(&area, (change++ & 1) ? RGB(0, 0, 0) : RGB(0, 0, 80));
      plot->ReleaseDC(dc);
      const long before = MinorFaults();
      state.ResumeTiming();
      plat::syncPresenter();
      QCoreApplication::processEvents();
      faults += MinorFaults() - before;
    }
    state.counters["presents_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["faults_per_present"] =
        static_cast<double>(faults) / static_cast<double>(state.iterations());
    state.counters["panel_pixels"] = static_cast<double>((area.right - area.left) * (area.bottom - area.top));
    RECT r;
    window->GetWindowRect(&r);
    state.counters["window_pixels"] = static_cast<double>((r.right - r.left) * (r.bottom - r.top));
    plat::stopPresenter();
  }
  device->Close();
  device.reset();
  sim::detachSensor(*sensor);
  SetBroadCaster(nullptr);
}

BENCHMARK(PanelChange)->Name("Present/waveform_window/one_panel_changed")->Unit(benchmark::kMicrosecond);

}  // namespace
