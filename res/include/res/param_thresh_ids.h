#pragma once

// The Touch Sensitivity parameter page (CParamThreshChildDlg); title and configuration box in
// param_page_ids.h.
namespace res::param_thresh {
enum : int {
  kTemplate = 139,
  kApply = 1033,
  kDlvlEdit = 1050,
  kDlvlSpin = 1051,
  kDlvlLabel = 1052,
  kDlvlShEdit = 1053,
  kDlvlShSpin = 1054,
  kDlvlShLabel = 1055,
  kHlvlEdit = 1056,
  kHlvlSpin = 1057,
  kHlvlLabel = 1058,
};
}  // namespace res::param_thresh
