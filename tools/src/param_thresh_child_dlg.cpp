/*
 * A per-camera page with three threshold rows. It reads their values from the camera's entry in
 * the device's calculation parameters, and the Apply button sends all three after range checks.
 */
#include "tools/param_thresh_child_dlg.h"

#include "device/dev_record.h"
#include "device/touch_dev_base.h"

using namespace res::param_thresh;

namespace {

constexpr int kLabelWidth = 150;

}  // namespace

CParamThreshChildDlg::CParamThreshChildDlg(CTouchDevBase* device, int camera, CWnd* parent)
    : CParamPage(IDD, device, camera, parent, 290, 180) {
  // The row order is relied on: LoadFromDevice fills rows 0 to 2 and the Apply handler names them
  // by index. The last field is the range message's resource id.
  m_rows = {
      {EPRM_DLVL, kDlvlEdit, kDlvlSpin, kDlvlLabel, 141},
      {EPRM_DLVL_SH, kDlvlShEdit, kDlvlShSpin, kDlvlShLabel, 142},
      {EPRM_HLVL, kHlvlEdit, kHlvlSpin, kHlvlLabel, 143},
  };
  MapCommand(kApply, BN_CLICKED, [this] { OnBnClickedApply(); });
}

void CParamThreshChildDlg::LayoutControls() {
  LayoutTitle();
  int y = 32;
  // Rows start at y 32, under the title.
  for (Row& row : m_rows) y = LayoutRow(row, y, kLabelWidth);
  LayoutApply(kApply);
  Reload();
}

void CParamThreshChildDlg::LoadFromDevice() {
  if (!m_device) return;
  const auto* params = &DevRecord<DevRecordTable::kCalcParams>(*m_device);
  const CamCalcParams& cam = params->cam[m_camera];
  m_rows[0].value = cam.dlvl;
  m_rows[1].value = cam.dlvl_sh;
  m_rows[2].value = cam.hlvl;
}

void CParamThreshChildDlg::OnBnClickedApply() {
  ApplyRows({0, 1, 2}, {0, 1, 2});
}

void CParamThreshChildDlg::OnPageEvent(int eventNumber, BroadcastEvent* record) {
  if (eventNumber == EBC_PARAMS_UPDATED && IsForThisPage(record)) Reload();
}
