/*
 * Wraps the sensor in a plug, puts a finger on that plug, and lets SIGUSR1 toggle the plug.
 */
#include "programs/sim_operator.h"

SimulatedOperator::SimulatedOperator(std::shared_ptr<sim::Sensor> sensor,
                                     std::function<void(sim::Sensor&)> onPlugIn)
    : plug_(std::move(sensor), std::move(onPlugIn)), finger_(plug_) {
  ToggleOnSignal(plug_);
}
