/*
 * A page of three spin-edit rows, for interval, mlvl and LED intensity, with kCameraCommon as its
 * camera. LayoutControls stacks the rows from y 16, each LayoutRow returning the next top. Reload
 * then shows the values that LoadFromDevice takes from the device's calculation-parameter and
 * device-capture records.
 */
#include "tools/param_common_child_dlg.h"

#include "device/dev_record.h"
#include "device/touch_dev_base.h"

using namespace res::param_common;

namespace {

constexpr int kLabelWidth = 180;
// These indices must follow the order of m_rows set in the constructor.
enum RowIndex { kInterval = 0, kMlvl = 1, kLedIntensity = 2 };

}  // namespace

CParamCommonChildDlg::CParamCommonChildDlg(CTouchDevBase* device, CWnd* parent)
    : CParamPage(IDD, device, kCameraCommon, parent, 290, 180) {
  m_rows = {
      {EPRM_INTERVAL, kIntervalEdit, kIntervalSpin, kIntervalLabel, 135},
      {EPRM_MLVL, kMlvlEdit, kMlvlSpin, kMlvlLabel, 134},
      {EPRM_LED_INTENSITY, kLedIntensityEdit, kLedIntensitySpin, kLedIntensityLabel, 145},
  };
  MapCommand(kApply, BN_CLICKED, [this] { OnBnClickedApply(); });
}

void CParamCommonChildDlg::LayoutControls() {
  if (!m_device) {
    CTouchDevBase::RefusalBeep();
    return;
  }
  int y = 16;
  for (Row& row : m_rows) y = LayoutRow(row, y, kLabelWidth);
  LayoutApply(kApply);
  Reload();
}

void CParamCommonChildDlg::LoadFromDevice() {
  if (!m_device) return;
  // mlvl comes from the calculation parameters; interval and LED intensity come from the device
  // capture record.
  const auto* params = &DevRecord<DevRecordTable::kCalcParams>(*m_device);
  const auto* capture = &DevRecord<DevRecordTable::kDeviceCapture>(*m_device);
  m_rows[kMlvl].value = params->mlvl;
  m_rows[kInterval].value = capture->interval;
  m_rows[kLedIntensity].value = capture->led_intensity;
}

void CParamCommonChildDlg::OnBnClickedApply() {
  ApplyRows({kMlvl, kInterval, kLedIntensity}, {kMlvl, kInterval, kLedIntensity});
}

void CParamCommonChildDlg::OnPageEvent(int eventNumber, BroadcastEvent* record) {
  if (eventNumber == EBC_PARAMS_UPDATED && IsFromDevice(m_device, record)) Reload();
}
