#pragma once

// The four-camera waveform window (CSensorWaveViewQ): only the shared control row of
// sensor_wave_window_ids.h.
namespace res::sensor_wave_view_q {
enum : int {
  kTemplate = 197,
};
}  // namespace res::sensor_wave_view_q
