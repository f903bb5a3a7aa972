#pragma once

// The simulated sensor's USB plug, for walking the programs' roads by hand: the sensor can be
// pulled out and put back while a program runs, as a person at the bench does with a real one.
// The host sees what a real unplug makes: the device gone from the bus (WM_DEVICECHANGE, then
// EBC_DEV_LOST from the device's next transfer), and a sensor powering on when it comes back.
// SIGUSR1 toggles it (`kill -USR1 <pid>`), so that a script can do it too.
#include <functional>
#include <memory>

#include "sim/sensor.h"

class SimulatedSensorPlug {
 public:
  // The sensor is plugged in already. onPlugIn runs for every sensor plugged in again.
  SimulatedSensorPlug(std::shared_ptr<sim::Sensor> sensor, std::function<void(sim::Sensor&)> onPlugIn = {});
  // The signal no longer reaches it.
  ~SimulatedSensorPlug();
  SimulatedSensorPlug(const SimulatedSensorPlug&) = delete;
  SimulatedSensorPlug& operator=(const SimulatedSensorPlug&) = delete;

  // The sensor plugged in, or null while it is out.
  std::shared_ptr<sim::Sensor> sensor() const { return plugged_ ? sensor_ : nullptr; }
  bool plugged() const { return plugged_; }
  // Pulls the sensor out, or plugs it in again (a new power-on that keeps its flash pages).
  void toggle();

 private:
  std::shared_ptr<sim::Sensor> sensor_;  // the one plugged in last
  bool plugged_ = true;
  std::function<void(sim::Sensor&)> onPlugIn_;
};

// From now on SIGUSR1 toggles the plug. The signal handler only counts the request; a thread
// timer of the UI thread (every loop dispatches it, the modal ones too) toggles the plug within
// 100 ms, on the thread the windows and the device bus belong to.
void ToggleOnSignal(SimulatedSensorPlug& plug);
