/*
 * Shows one camera's ten lens values in edit rows and lets the lens loader stage values before
 * they reach the device. Three arrays share the work: m_deviceValues holds what the device
 * returned, m_pendingValues what the loader staged, and m_shown what the edits display.
 * ShowPendingLens shows staged values on a tinted background. ApplyPendingLens sends them, and
 * RevertPendingLens puts the device copy back into the edits.
 */
#include "tools/param_calib_child_dlg.h"

#include <algorithm>

#include "device/touch_dev_base.h"

namespace {

constexpr int kXOffsetRow = 2;
// The rows' tops; the x-offset row has none, it stays hidden.
constexpr int kRowTop[CParamCalibChildDlg::kValueCount] = {30, 53, -1, 76, 103, 126, 149, 172, 195, 218};

// Edits and their labels alternate ids: row 3 uses kFirstValueEdit+6 for its edit and
// kFirstValueEdit+7 for its label.
int ValueEdit(int row) {
  return CParamCalibChildDlg::kFirstValueEdit + 2 * row;
}

}  // namespace

CParamCalibChildDlg::CParamCalibChildDlg(CTouchDevBase* device, int camera, CWnd* parent)
    : CParamPage(IDD, device, camera, parent, 160, 251) {
  m_pendingBrush.CreateSolidBrush(kPendingBackground);
}

void CParamCalibChildDlg::LayoutControls() {
  if (!m_device) {
    CTouchDevBase::RefusalBeep();
    return;
  }
  // The page's title sits 2 pixels further in than on the other pages.
  LayoutTitle();
  GetDlgItem(1007)->MoveWindow(10, 7, 120, 20);
  for (int row = 0; row < kValueCount; ++row) {
    CWnd* edit = GetDlgItem(ValueEdit(row));
    CWnd* label = GetDlgItem(ValueEdit(row) + 1);
    if (row == kXOffsetRow) {
      edit->ShowWindow(SW_HIDE);
      label->ShowWindow(SW_HIDE);
      continue;
    }
    edit->MoveWindow(10, kRowTop[row], 90, 20);
    label->MoveWindow(110, kRowTop[row] + 2, 100, 20);
  }
  LoadFromDevice();
  WriteValues();
}

void CParamCalibChildDlg::LoadFromDevice() {
  if (!m_device) return;
  m_device->GetLensParams(m_camera, m_deviceValues);
  std::copy(std::begin(m_deviceValues), std::end(m_deviceValues), m_shown);
}

void CParamCalibChildDlg::WriteValues() {
  for (int row = 0; row < kValueCount; ++row) {
    CString text;
    // %g gives a short form: 0.5 shows as 0.5, and 1e-07 appears in exponent form.
    text.Format(u"%g", static_cast<double>(m_shown[row]));
    SetDlgItemText(ValueEdit(row), text);
  }
}

void CParamCalibChildDlg::ShowPendingLens(const float values[kValueCount]) {
  // Without a window nothing is staged, and m_pending stays as it was.
  if (!GetSafeHwnd()) return;
  std::copy(values, values + kValueCount, m_pendingValues);
  std::copy(values, values + kValueCount, m_shown);
  m_pending = 1;
  WriteValues();
  Invalidate();
}

void CParamCalibChildDlg::ApplyPendingLens() {
  if (!GetSafeHwnd() || !m_pending) return;
  // The sensor went while the loader's dialogs were up: nothing to apply the values to.
  if (!m_device) {
    RevertPendingLens();
    return;
  }
  m_pending = 0;
  std::copy(std::begin(m_pendingValues), std::end(m_pendingValues), m_deviceValues);
  m_device->SetLensParams(m_camera, m_deviceValues, 1);
  // m_deviceValues now equals the applied values, so reverting shows them and drops the tint.
  RevertPendingLens();
}

void CParamCalibChildDlg::RevertPendingLens() {
  if (!GetSafeHwnd()) return;
  std::copy(std::begin(m_deviceValues), std::end(m_deviceValues), m_shown);
  m_pending = 0;
  WriteValues();
  Invalidate();
}

bool CParamCalibChildDlg::IsValueEdit(const CWnd* wnd) const {
  if (!wnd) return false;
  const int id = ::GetDlgCtrlID(wnd->GetSafeHwnd());
  // Only even offsets from kFirstValueEdit within the ten rows are edits; the odd offsets are
  // labels.
  return id >= kFirstValueEdit && id < kFirstValueEdit + 2 * kValueCount && (id - kFirstValueEdit) % 2 == 0;
}

HBRUSH CParamCalibChildDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (m_pending && IsValueEdit(wnd)) {
    dc->SetBkColor(kPendingBackground);
    return m_pendingBrush;
  }
  return CParamPage::OnCtlColor(dc, wnd, ctlColor);
}

void CParamCalibChildDlg::OnPageEvent(int eventNumber, BroadcastEvent* record) {
  if (eventNumber != EBC_PARAMS_UPDATED || !IsForThisPage(record)) return;
  LoadFromDevice();
  // The device copy is refreshed even without a window; the edits are rewritten only when one
  // exists.
  if (GetSafeHwnd()) WriteValues();
}
