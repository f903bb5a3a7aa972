#pragma once

// The row-profile adjust window (CDbgAdjust2Dlg). Neither program carries its template.
namespace res::dbg_adjust2 {
enum : int {
  kTemplate = 174,
  kModeSum = 1195,
  kModePixel = 1196,
  kIndex = 1197,
  kModeSegment = 1198,
};
}  // namespace res::dbg_adjust2
