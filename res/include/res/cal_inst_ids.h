#pragma once

// The calibration screen's instruction panel (CCalInstChildDlg). The panel places and shows its
// controls state by state.
namespace res::cal_inst {
enum : int {
  kTemplate = 162,
  kTitle = 1007,
  kFirstLine = 1008,
  kSecondLine = 1009,
  kCoordLabel = 1010,
  kCountdown = 1011,
  kKeyLine1 = 1012,
  kKeyLine2 = 1013,
  kKeyLine3 = 1014,
  kReadout = 1015,  // the coordinate readout
  kDetail = 1016,
  kSeparator = 1137,
  kFrameTop = 1138,
  kFrameBottom = 1139,
  kFrameLeft = 1140,
  kFrameRight = 1141,
  kIndicator = 1142,  // the stable-touch indicator
  kApplyButton = 1143,
  kRetryButton = 1144,
  kCancelButton = 1145,
};
}  // namespace res::cal_inst
