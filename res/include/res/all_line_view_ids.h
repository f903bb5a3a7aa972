/*
 * Control ids of the all-lines test window, whose template is 177; every value is distinct within
 * this template, though values such as 1186 recur in other windows' headers.
 */
#pragma once

// The camera-module viewer's all-lines test window (CAllLineViewDlg).
namespace res::all_line_view {
enum : int {
  kTemplate = 177,
  kDebugSave = 3,
  kContinue = 1186,
  k2DLedOff = 1217,
  k2DLedOffAdjusted = 1218,
  kUpdateHistogram = 1219,
  kParameters = 1220,
  k1DTogglingLed = 1221,
  kBusyMarker = 1222,
  k2DLedOnAdjusted = 1223,
  kCheckVerticalLineDefect = 1224,
  kPassAndExit = 1225,
  kNgAndExit = 1226,
  kMessage = 1227,
  kSerialText = 1246,
  kSeparator = 1247,
};
}  // namespace res::all_line_view
