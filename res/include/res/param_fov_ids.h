#pragma once

// The Scope parameter page (CParamFOVChildDlg); title and configuration box in param_page_ids.h.
namespace res::param_fov {
enum : int {
  kTemplate = 141,
  kApply = 1033,
  kFirstEdit = 1047,
  kFirstSpin = 1048,
  kFirstLabel = 1049,
  kLastEdit = 1050,
  kLastSpin = 1051,
  kLastLabel = 1052,
  kVposEdit = 1053,
  kVposSpin = 1054,
  kVposLabel = 1055,
  kShift0Edit = 1056,
  kShift0Spin = 1057,
  kShift0Label = 1058,
  kShift1Edit = 1059,
  kShift1Spin = 1060,
  kShift1Label = 1061,
  kShift2Edit = 1062,
  kShift2Spin = 1063,
  kShift2Label = 1064,
  kShift3Edit = 1065,  // shift3 and peakseg2 show on four-point models only
  kShift3Spin = 1066,
  kShift3Label = 1067,
  kPeaksegEdit = 1068,
  kPeaksegSpin = 1069,
  kPeaksegLabel = 1070,
  kPeakseg2Edit = 1071,
  kPeakseg2Spin = 1072,
  kPeakseg2Label = 1073,
};
}  // namespace res::param_fov
