#pragma once

// The monitor window (CLumetraDlg).
namespace res::lumetra {
enum : int {
  kTemplate = 102,
  kButtonDebug1 = 3,
  kButtonDebug2 = 4,
  kButtonEnd = 1004,
  kLogList = 1005,
  kButtonClearView = 1006,
  kButtonDisconnect = 1008,
  kButtonSensorAdjust = 1010,
  kButtonShiftParamSend = 1011,  // hidden, without an action
  kButtonCalibration = 1013,
  kButtonConnect = 1015,
  kCheckAutoExitOff = 1060,
  kButtonFactorySettings = 1146,
  kButtonDebug3 = 1155,
};
}  // namespace res::lumetra
