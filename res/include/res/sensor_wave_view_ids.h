#pragma once

// The waveform window (CSensorWaveViewDlg): the shared control row of sensor_wave_window_ids.h
// and one control of its own.
namespace res::sensor_wave_view {
enum : int {
  kTemplate = 133,
  kAutoOffset = 1033,  // "with auto offset adj.", offered only when a caller asks for it
};
}  // namespace res::sensor_wave_view
