#pragma once

// The person at the bench of a simulated sensor, for a program run by hand on one: the mouse is a
// finger on the sensor (programs/sim_mouse_finger.h) and SIGUSR1 pulls the sensor out and puts it
// back (programs/sim_plug.h). Real sensors have none of this.
#include <functional>
#include <memory>

#include "programs/sim_mouse_finger.h"
#include "programs/sim_plug.h"

class SimulatedOperator {
 public:
  // onPlugIn runs for every sensor plugged in again (what start-up did to the first one).
  SimulatedOperator(std::shared_ptr<sim::Sensor> sensor, std::function<void(sim::Sensor&)> onPlugIn);
  SimulatedSensorPlug& plug() { return plug_; }

 private:
  SimulatedSensorPlug plug_;
  SimMouseFinger finger_;
};
