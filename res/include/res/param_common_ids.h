#pragma once

// The Common parameter page (CParamCommonChildDlg); title and configuration box in
// param_page_ids.h.
namespace res::param_common {
enum : int {
  kTemplate = 176,
  kApply = 1033,
  kMlvlEdit = 1044,
  kMlvlSpin = 1045,
  kMlvlLabel = 1046,
  kIntervalEdit = 1047,
  kIntervalSpin = 1048,
  kIntervalLabel = 1049,
  kLedIntensityEdit = 1050,
  kLedIntensitySpin = 1051,
  kLedIntensityLabel = 1052,
};
}  // namespace res::param_common
