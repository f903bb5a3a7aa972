#pragma once

// The lens-correction parameter page (CParamCalibChildDlg): ten read-only values, each edit two
// ids after the one before and its label the id after it. Its title is in param_page_ids.h.
namespace res::param_calib {
enum : int {
  kTemplate = 138,
  kCpEdit = 1058,
  kCpLabel = 1059,
  kPhEdit = 1060,
  kPhLabel = 1061,
  kTheta0Edit = 1062,  // the x-offset row, hidden
  kTheta0Label = 1063,
  kPhi0Edit = 1064,
  kPhi0Label = 1065,
  kA0Edit = 1066,
  kA0Label = 1067,
  kA1Edit = 1068,
  kA1Label = 1069,
  kA2Edit = 1070,
  kA2Label = 1071,
  kA3Edit = 1072,
  kA3Label = 1073,
  kA4Edit = 1074,
  kA4Label = 1075,
  kA5Edit = 1076,
  kA5Label = 1077,
};
}  // namespace res::param_calib
