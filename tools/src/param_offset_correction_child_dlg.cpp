/*
 * A per-camera page that turns the device's offset correction on or off. Its initial state comes
 * from the camera's offset-correction record, and the value's range comes from
 * EPRM_OFFSET_CORRECT_TYPE. The checkbox writes to the device as soon as it is clicked. The value
 * edit, spin, label and Apply button are laid out and then hidden, so only the title and the
 * checkbox remain.
 */
#include "tools/param_offset_correction_child_dlg.h"

#include "device/dev_record.h"
#include "device/touch_dev_base.h"

using namespace res::param_offset_correction;

namespace {

constexpr int kTypeOn = 2;
constexpr int kTypeOff = 0;

}  // namespace

CParamOffsetCorrectionChildDlg::CParamOffsetCorrectionChildDlg(CTouchDevBase* device, int camera,
                                                               CWnd* parent)
    : CParamPage(IDD, device, camera, parent, 290, 160) {
  if (m_device) {
    // m_typeLimit feeds both the spin range and the DDV check on the edit.
    m_device->GetParamInfo(EPRM_OFFSET_CORRECT_TYPE, m_typeLimit);
    const auto* correction = &DevRecord<DevRecordTable::kOffsetCorrection0>(*m_device, camera);
    // Any nonzero stored type counts as enabled.
    m_enable = correction->offset_correct_type != 0;
  }
  MapCommand(kEnable, BN_CLICKED, [this] { OnBnClickedEnableCorrection(); });
  MapCommand(kApply, BN_CLICKED, [this] { OnBnClickedApply(); });
}

void CParamOffsetCorrectionChildDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, kEnable, m_enable);
  DDX_Text(dx, kValueEdit, m_value);
  DDV_MinMaxInt(dx, m_value, m_typeLimit.min, m_typeLimit.max);
}

void CParamOffsetCorrectionChildDlg::LayoutControls() {
  // Without a device the controls keep their template places and the page only beeps.
  if (!m_device) {
    CTouchDevBase::RefusalBeep();
    return;
  }
  LayoutTitle();
  GetDlgItem(kEnable)->MoveWindow(8, 32, 160, 20);
  const bool readOnly = m_typeLimit.access == EPRM_ACCESS_READONLY;
  CWnd* edit = GetDlgItem(kValueEdit);
  CWnd* spin = GetDlgItem(kValueSpin);
  edit->MoveWindow(8, 60, 40, 20);
  edit->SendMessage(EM_SETREADONLY, readOnly);
  spin->MoveWindow(48, 60, 20, 20);
  spin->SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit->GetSafeHwnd()));
  spin->SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(m_typeLimit.min), m_typeLimit.max);
  spin->EnableWindow(!readOnly);
  CWnd* label = GetDlgItem(kValueLabel);
  label->MoveWindow(76, 62, 180, 20);
  CString format;
  GetDlgItemText(kValueLabel, format);
  CString text;
  text.Format(format.GetString(), m_typeLimit.min, m_typeLimit.max);
  label->SetWindowText(text);
  GetDlgItem(kApply)->MoveWindow(16, m_height - 28, 60, 20);
  // These controls are sized first so the label holds the formatted range, then all are hidden;
  // UpdateData below still exchanges their values.
  for (const int id : {kValueEdit, kValueSpin, kValueLabel, kApply}) GetDlgItem(id)->ShowWindow(SW_HIDE);
  UpdateData(FALSE);
}

void CParamOffsetCorrectionChildDlg::OnBnClickedEnableCorrection() {
  m_enable = IsDlgButtonChecked(kEnable) == BST_CHECKED;
  // The write goes straight to the device on each click; kTypeOn is 2 and kTypeOff 0.
  if (m_device) m_device->SetOffsetCorrectType(m_camera, m_enable ? kTypeOn : kTypeOff);
}

void CParamOffsetCorrectionChildDlg::OnBnClickedApply() {
  if (!m_device) {
    CTouchDevBase::RefusalBeep();
    return;
  }
  UpdateData(TRUE);
}

void CParamOffsetCorrectionChildDlg::OnPageEvent(int eventNumber, BroadcastEvent* record) {
  // Only the checkbox is refreshed, from m_enable; the device record is not read again.
  if (eventNumber == EBC_PARAMS_UPDATED && IsForThisPage(record))
    CheckDlgButton(kEnable, m_enable ? BST_CHECKED : BST_UNCHECKED);
}
