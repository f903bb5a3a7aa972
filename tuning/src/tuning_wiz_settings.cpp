// The wizard's two sections of the settings file: [MANAGE] (how the wizard runs) at construction
// and [ADJUST] (the signal-level step's limits) at every connect.
#include "device/clamps.h"
#include "device/file_probe.h"
#include "device/profile_values.h"
#include "device/touch_dev_base.h"
#include "plat/profile_read_scope.h"
#include "tuning/tuning_wiz_dlg.h"
#include "variant/build_variant.h"

namespace {

constexpr LPCWSTR kManage = u"MANAGE";
constexpr LPCWSTR kAdjust = u"ADJUST";
constexpr int kRowOrder = 1;
constexpr int kIntegMaxAboveStart = 20;
constexpr int kLevelFullRatioMinCap = 70;
constexpr int kLevelFullRatioMaxCap = 100;

}  // namespace

void CTuningWizDlg::ResetAdjustSettings() {
  m_adjust = AdjustSettings{};
  m_cornerLow[0] = m_cornerLow[1] = 25;
  m_cornerHigh[0] = m_cornerHigh[1] = 75;
}

int CTuningWizDlg::ReadManageSettings(LPCWSTR settingsPath) {
  if (!CanOpenForReading(settingsPath)) return 0;
  const plat::ProfileReadScope readOnce;  // the file is parsed once, not once per key
  int value = 0;
  if (ReadProfileInt(kManage, u"CalibrationType", settingsPath, value))
    m_calibrationType = value >= 1 && value <= 3 ? value : 0;
  if (ReadProfileInt(kManage, u"CalibrationDirection", settingsPath, value))
    m_columnOrder = value == kRowOrder ? 0 : 1;
  if (ReadProfileInt(kManage, u"ExpertMode", settingsPath, value) && value == 1) {
    m_expert = 1;
    m_kiosk = 0;
  }
  if (!m_expert && ReadProfileInt(kManage, u"AutoMode", settingsPath, value) && value == 1) m_autoMode = 1;
  // The two-camera scope step's thermal stage runs when this is 1.
  if (ReadProfileInt(kManage, u"SetThermParam", settingsPath, value)) m_thermalOption = value == 1 ? 1 : 0;
  return 1;
}

int CTuningWizDlg::ReadAdjustSettings(LPCWSTR settingsPath) {
  if (!m_device) return 0;
  ResetAdjustSettings();
  ParamLimit integration{};
  if (!CanOpenForReading(settingsPath) || !m_device->GetParamInfo(EPRM_INTEG_WIDTH, integration)) return 0;
  // One parse serves the section and the parameter load after it. A number too large for an int
  // is held at the int's end, so the clamps below put it at their bounds.
  const plat::ProfileReadScope readOnce;

  AdjustSettings& a = m_adjust;
  if (ReadProfileInt(kAdjust, u"IntegAdjustMin", settingsPath, a.integStart))
    ClampIntU(a.integStart, integration.min, integration.max);
  if (ReadProfileInt(kAdjust, u"IntegAdjustMax", settingsPath, a.integMax))
    ClampIntU(a.integMax, a.integStart + kIntegMaxAboveStart, integration.max);
  if (ReadProfileInt(kAdjust, u"LevelFullRatioMin", settingsPath, a.levelFullRatioMin))
    ClampIntU(a.levelFullRatioMin, 0, kLevelFullRatioMinCap);
  if (ReadProfileInt(kAdjust, u"LevelFullRatioMax", settingsPath, a.levelFullRatioMax))
    ClampIntU(a.levelFullRatioMax, a.levelFullRatioMin + 1, kLevelFullRatioMaxCap);

  if (kReadQrnOverrides) {
    ReadProfileInt(kAdjust, u"GainForQRN", settingsPath, a.gainOverride);
    ReadProfileInt(kAdjust, u"dlvlshForQRN", settingsPath, a.dlvlShOverride);
    ReadProfileInt(kAdjust, u"hlvlForQRN", settingsPath, a.hlvlOverride);
  }
  // Parameter keys kept in the settings file reach the sensor at every connect.
  if (kLoadSettingsAsParamFile) m_device->LoadParamFile(settingsPath, 1);
  return 1;
}
