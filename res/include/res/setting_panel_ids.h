#pragma once

// Control ids of the calibration panel's template.
namespace res::setting_panel {
enum : int {
  kTemplate = 150,
  kPreciseCalibration = 1122,
  kBasicCalibration = 1123,
  kWriteToFlash = 1145,
};
}  // namespace res::setting_panel
