#pragma once

// The calculation debug window (CDbgCalcDlg). The radio groups run on from their first id.
namespace res::dbg_calc {
enum : int {
  kTemplate = 168,
  kSetCapture = 1095,
  kRightEdit = 1114,
  kLeftEdit = 1162,
  kFirstPage = 1163,    // pages 0 to 8: 1163 to 1171
  kFirstShadow = 1173,  // shadow indexes 0 to 3: 1173 to 1176
  kRefresh = 1177,
  kTracking = 1179,
  kLevelMonitor = 1180,
  kFirstCapture = 1181,  // capture choices 0 to 4: 1181 to 1185
  kParamM = 1186,
};
}  // namespace res::dbg_calc
