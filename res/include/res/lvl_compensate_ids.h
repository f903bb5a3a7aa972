#pragma once

// The parameter window's level-tracking page (CLvlCompensateChildDlg).
namespace res::lvl_compensate {
enum : int {
  kTemplate = 154,
  kEnable = 1129,
  kFastMode = 1130,
  kUnconditional = 1131,
  kLowSpeedRate = 1132,
  kFastModeFactor = 1133,
  kInterval = 1134,
  kApply = 1136,
};
}  // namespace res::lvl_compensate
