#pragma once

// The offset-correction parameter page (CParamOffsetCorrectionChildDlg); its title is in
// param_page_ids.h.
namespace res::param_offset_correction {
enum : int {
  kTemplate = 129,
  kValueEdit = 1008,
  kValueSpin = 1009,
  kValueLabel = 1012,
  kEnable = 1020,
  kApply = 1033,
};
}  // namespace res::param_offset_correction
