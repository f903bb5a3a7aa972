// AutoMode: the steps chained by messages the wizard posts itself, and the PASS or REJECT dialog
// that ends the run and the program.
#include "device/message_pump.h"
#include "device/touch_dev_base.h"
#include "tuning/tuning_wiz_dlg.h"

namespace {

constexpr DWORD kFirstStepDelayMs = 3000;
constexpr DWORD kNextStepDelayMs = 1000;

}  // namespace

void CTuningWizDlg::AutoAdvance(int finishedStep) {
  if (!m_autoMode) return;
  static constexpr UINT kNextStep[] = {WM_WIZ_AUTO_LEVEL, WM_WIZ_AUTO_SCOPE, WM_WIZ_AUTO_CALIBRATE,
                                       WM_WIZ_AUTO_FLASH};
  if (finishedStep < 0 || finishedStep > 4) return;
  if (finishedStep == 4) {
    ReportResult(kResultPass, nullptr);
    return;
  }
  if (finishedStep == 0) {
    // Held until the run ends; shown only then.
    m_resultDlg.reset(new CTuningWizResultDlg(this));
  }
  WaitPumping(finishedStep == 0 ? kFirstStepDelayMs : kNextStepDelayMs);
  if (m_closing) {
    PostMessage(WM_WIZ_DISCONNECT);
    return;
  }
  // The operator disconnected during the pause: the device is on its way out and the run stops.
  if (m_userDisconnected || !m_device) return;
  PostMessage(kNextStep[finishedStep]);
}

void CTuningWizDlg::ReportResult(int type, LPCWSTR text) {
  if (!m_autoMode || !m_resultDlg) return;
  m_resultDlg->SetResult(type, nullptr);
  if (type == kResultReject && text) m_resultDlg->SetDetail(text);
  PostMessage(WM_WIZ_SHOW_RESULT);
  if (type == kResultPass && m_device) m_device->SetCaptureMode(kCaptureIdle, 1);
}

void CTuningWizDlg::OnShowResult() {
  if (!m_autoMode || !m_resultDlg) return;
  m_resultDlg->DoModal();
  // The run is over: closing the wizard ends the program.
  PostMessage(WM_CLOSE);
}
