/*
 * A settings page with one check box bound to b_mLvlEnable. A click copies the box's state into
 * that member and shows its value in a message box. A parameter update from this page's device
 * pushes the member back into the box.
 */
#include "tools/lvl_compensate_child_dlg.h"

#include "device/touch_dev_base.h"
#include "win/message_box.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 220;

}  // namespace

CLvlCompensateChildDlg::CLvlCompensateChildDlg(CTouchDevBase* device, CWnd* parent)
    : CParamPage(IDD, device, kCameraCommon, parent, kWidth, kHeight) {
  MapCommand(res::lvl_compensate::kEnable, BN_CLICKED, [this] { OnBnClickedLvlEnable(); });
}

void CLvlCompensateChildDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, res::lvl_compensate::kEnable, b_mLvlEnable);
}

void CLvlCompensateChildDlg::InitControls() {
  if (!m_device) {
    CTouchDevBase::RefusalBeep();
    return;
  }
  UpdateData(FALSE);
}

void CLvlCompensateChildDlg::OnBnClickedLvlEnable() {
  b_mLvlEnable = IsDlgButtonChecked(res::lvl_compensate::kEnable) == BST_CHECKED;
  AfxMessageBox(b_mLvlEnable ? u"b_mLvlEnable == TRUE" : u"b_mLvlEnable == FALSE", MB_OK);
}

void CLvlCompensateChildDlg::OnPageEvent(int eventNumber, BroadcastEvent* record) {
  // Only the control is refreshed from the member; nothing is read from the device here.
  if (eventNumber == EBC_PARAMS_UPDATED && IsFromDevice(m_device, record)) UpdateData(FALSE);
}
