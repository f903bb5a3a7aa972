#pragma once

// Control ids of the calibration screen's template.
namespace res::cal_screen {
enum : int {
  kTemplate = 151,
  kPicture = 1031,  // covers the whole screen; the marks are drawn on it
};
}  // namespace res::cal_screen
