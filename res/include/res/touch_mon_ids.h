#pragma once

// The sensor-adjust window (CTouchMonDlg).
namespace res::touch_mon {
enum : int {
  kTemplate = 140,
  kTouchText = 1034,
  kEdit1 = 1035,  // 1035 to 1037: hidden edits without a role
  kEdit2 = 1036,
  kEdit3 = 1037,
  kRadioSingle = 1038,  // finger mode: 1038 to 1040
  kRadioDual = 1039,
  kRadioTriple = 1040,
  kGroupFingerMode = 1041,
  kCheckTracking = 1042,
  kButtonWaveforms = 1043,
  kButtonParameters = 1044,
  kButtonSampling = 1046,
  kButtonRefInit = 1054,
  kCheckSendInput = 1055,
  kModelCaption = 1057,
  kButtonWriteFlash = 1061,
  kButtonAdjustDebug = 1063,
  kButtonLayout = 1065,
  kButtonLoadFile = 1068,
  // The hidden flash rows, five pages each: write 1144 to 1148, load 1149 to 1153, clear 1199 to
  // 1203.
  kFlashWrite1 = 1144,
  kFlashWrite2 = 1145,
  kFlashWrite3 = 1146,
  kFlashWrite4 = 1147,
  kFlashWrite5 = 1148,
  kFlashLoad1 = 1149,
  kFlashLoad2 = 1150,
  kFlashLoad3 = 1151,
  kFlashLoad4 = 1152,
  kFlashLoad5 = 1153,
  kButtonLightLine = 1154,
  kButtonXyPlot = 1158,
  kButtonSaveFile = 1159,
  kSeparator = 1160,
  kGroupParameters = 1161,
  kButtonCalcDebug = 1172,
  kFlashClear1 = 1199,
  kFlashClear2 = 1200,
  kFlashClear3 = 1201,
  kFlashClear4 = 1202,
  kFlashClear5 = 1203,
  kButtonCalibration = 1204,
};
}  // namespace res::touch_mon
