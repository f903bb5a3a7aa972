#include "programs/sim_plug.h"

#include <atomic>
#include <csignal>

#include "sim/attach.h"
#include "win/messages.h"

namespace {

constexpr UINT kSignalLookMs = 100;

std::atomic<int> pendingToggles{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch a lock-free atomic");

SimulatedSensorPlug* signalledPlug = nullptr;
UINT_PTR signalTimer = 0;

extern "C" void CountToggleRequest(int) {
  pendingToggles.fetch_add(1, std::memory_order_relaxed);
}

void TogglePending(HWND, UINT, UINT_PTR, DWORD) {
  for (int n = pendingToggles.exchange(0); n > 0 && signalledPlug; --n) signalledPlug->toggle();
}

}  // namespace

SimulatedSensorPlug::SimulatedSensorPlug(std::shared_ptr<sim::Sensor> sensor,
                                         std::function<void(sim::Sensor&)> onPlugIn)
    : sensor_(std::move(sensor)), onPlugIn_(std::move(onPlugIn)) {}

SimulatedSensorPlug::~SimulatedSensorPlug() {
  if (signalledPlug != this) return;
  signalledPlug = nullptr;
  KillTimer(nullptr, signalTimer);
  signalTimer = 0;
}

void SimulatedSensorPlug::toggle() {
  if (!sensor_) return;
  // The bus tells the windows at once, and a window may connect inside that, in a loop that toggles
  // the plug again: the plug's state is what it becomes before the bus hears of it.
  plugged_ = !plugged_;
  if (!plugged_) {
    const std::shared_ptr<sim::Sensor> gone = sensor_;
    sim::detachSensor(*gone);
    // Out of the bus it also stops streaming, so that nothing wakes the idle loop for its frames.
    gone->faults().unplugged = true;
    return;
  }
  sim::plugInAgain(*sensor_, [this](const std::shared_ptr<sim::Sensor>& again) {
    sensor_ = again;
    if (onPlugIn_) onPlugIn_(*again);
  });
}

void ToggleOnSignal(SimulatedSensorPlug& plug) {
  signalledPlug = &plug;
  struct sigaction action {};
  action.sa_handler = CountToggleRequest;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGUSR1, &action, nullptr);
  pendingToggles = 0;
  signalTimer = SetTimer(nullptr, signalTimer, kSignalLookMs, &TogglePending);
}
