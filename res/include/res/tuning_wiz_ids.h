#pragma once

// The tuning wizard's dialog template and its controls. The frame statics 8000 to 8007 are not in
// the template: the wizard creates them around its kiosk screen.
namespace res::tuning_wiz {

enum : int {
  kTemplate = 182,
  kConnect = 1015,
  kParameters = 1016,
  kWriteToFlash = 1126,
  kDisconnect = 1127,
  kShadow = 1186,
  kCheck2D = 1187,
  kDeviceLine = 1225,
  kStatusLabel = 1226,
  kMessageBox = 1227,
  kAdjustSignalLevel = 1228,
  kAdjustScope = 1229,
  kCalibrate = 1230,
  kTitleBar = 1231,
  kFrameRight = 1232,
  kFrameTop = 1233,
  kFrameLeft = 1234,
  kFrameBottom = 1235,
  kClose = 1237,
  kCheckMarkLevel = 1241,
  kCheckMarkScope = 1242,
  kCheckMarkCalibrate = 1243,
  kCheckMarkFlash = 1244,
  // Kiosk frame: two light and two dark borders, four bands.
  kBorderLeft = 8000,
  kBorderRight = 8001,
  kBorderTop = 8002,
  kBorderBottom = 8003,
  kBandLeft = 8004,
  kBandRight = 8005,
  kBandTop = 8006,
  kBandBottom = 8007,
};

}  // namespace res::tuning_wiz
