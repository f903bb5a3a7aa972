#pragma once

// A sensor pulled out and plugged in again a moment later, as a loose cable or a sensor that
// resets does it on a bench: the gaps a window that connects on a device change must survive, and
// how often the host opened the sensor plugged in again.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/sensor.h"
#include "win/types.h"

namespace test_support {

struct ReplugGap {
  // Counted from the unplug, or from the window's closing of the lost device (EBC_DEV_CLOSING).
  bool fromClosing = false;
  DWORD ms = 0;
  std::string name() const {
    return std::to_string(ms) + " ms after the " + (fromClosing ? "closing" : "unplug");
  }
};

// Around the window's delete period (how long it keeps a closed device) and well past it.
inline std::vector<ReplugGap> ReplugGaps(DWORD deletePeriodMs) {
  std::vector<ReplugGap> gaps;
  for (DWORD ms : {DWORD{0}, DWORD{50}, DWORD{100}, deletePeriodMs - 1, deletePeriodMs, deletePeriodMs + 1,
                   DWORD{1000}, DWORD{3000}})
    gaps.push_back({false, ms});
  for (DWORD ms : {deletePeriodMs - 1, deletePeriodMs, deletePeriodMs + 1}) gaps.push_back({true, ms});
  return gaps;
}

// Every open asks the sensor whether its light lines are initialised ('e') once.
inline int HostOpens(sim::Sensor& sensor) {
  int opens = 0;
  for (const sim::TrafficRecord& r : sensor.traffic().records())
    opens += r.kind == sim::TrafficKind::SetFeature && r.packet[0] == 1 && r.packet[1] == 'e';
  return opens;
}

}  // namespace test_support
