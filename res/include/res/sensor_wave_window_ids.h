#pragma once

// The control row both waveform windows share (CSensorWaveWindowBase): templates 133 and 197
// carry it with these ids.
namespace res::sensor_wave_window {
enum : int {
  kModeLabel = 1026,
  kModeRaw = 1027,
  kModeShadow = 1028,
  kModeReflection = 1029,  // hidden
  k2DImages = 1030,
  kLedOff = 1031,
  kStop = 1032,  // hidden
  kAllLineImage = 1053,
  kLevelSimulation = 1186,
  kLevelMonitoring = 1187,
  kInfo = 1225,
};
}  // namespace res::sensor_wave_window
