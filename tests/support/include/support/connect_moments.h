#pragma once

// When a window's connect does what, on the virtual clock: found once on an undisturbed connect,
// so that a test can pull a sensor's plug at a chosen step of the next one (inside the open's
// paced HID transfers, inside the streaming switch), also where the window sleeps and no test can
// act.
#include <cstdint>
#include <optional>

#include "sim/sensor.h"

namespace test_support {

// The steps of a connect that the window sleeps through, where no test can act but the clock can.
enum class SleptStep { BeforeTheOpen, InsideTheOpen, InsideTheSwitch };

struct ConnectMoments {
  // From the start of the window to its search's first transfer, and to the streaming switch.
  std::uint64_t openUs = 0;
  std::uint64_t switchUs = 0;

  // When the plug is pulled at the step, the window having started at startUs.
  std::uint64_t unplugAt(SleptStep step, std::uint64_t startUs) const {
    switch (step) {
      case SleptStep::BeforeTheOpen:
        return startUs;
      case SleptStep::InsideTheOpen:
        return startUs + openUs + 40'000;
      case SleptStep::InsideTheSwitch:
        // While the sensor re-enumerates for streaming.
        return startUs + switchUs + 100'000;
    }
    return startUs;
  }
};

inline const char* SleptStepName(SleptStep step) {
  switch (step) {
    case SleptStep::BeforeTheOpen:
      return "before the open";
    case SleptStep::InsideTheOpen:
      return "inside the open's waits";
    case SleptStep::InsideTheSwitch:
      return "inside the streaming switch";
  }
  return "?";
}

// Read from the traffic of a sensor the window connected, the window having started at startUs.
inline std::optional<ConnectMoments> FindConnectMoments(sim::Sensor& sensor, std::uint64_t startUs) {
  std::optional<std::uint64_t> open, streaming;
  for (const sim::TrafficRecord& r : sensor.traffic().records()) {
    if (r.kind != sim::TrafficKind::SetFeature || r.timeUs < startUs) continue;
    if (!open) open = r.timeUs;
    if (!streaming && r.ok && r.packet[0] == '@' && r.packet[2] == 1) streaming = r.timeUs;
  }
  if (!open || !streaming) return std::nullopt;
  return ConnectMoments{*open - startUs, *streaming - startUs};
}

}  // namespace test_support
