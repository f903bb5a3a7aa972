// AutoMode's chain of steps, and the entry points of the calibrate and flash steps and of the
// result dialog. The calibration screen and the result dialog are not part of the wizard yet: the
// calibrate and flash buttons and the end messages do nothing, and no result is shown.
#include "device/message_pump.h"
#include "tuning/tuning_wiz_dlg.h"

namespace {

constexpr DWORD kFirstStepDelayMs = 3000;
constexpr DWORD kNextStepDelayMs = 1000;

}  // namespace

void CTuningWizDlg::OnBnClickedCalibrate() {}

void CTuningWizDlg::OnBnClickedWriteToFlash() {}

void CTuningWizDlg::OnCalibrationEnd() {}

void CTuningWizDlg::AutoAdvance(int finishedStep) {
  if (!m_autoMode) return;
  static constexpr UINT kNextStep[] = {WM_WIZ_AUTO_LEVEL, WM_WIZ_AUTO_SCOPE, WM_WIZ_AUTO_CALIBRATE,
                                       WM_WIZ_AUTO_FLASH};
  if (finishedStep < 0 || finishedStep > 4) return;
  if (finishedStep == 4) {
    ReportResult(kResultPass, nullptr);
    return;
  }
  WaitPumping(finishedStep == 0 ? kFirstStepDelayMs : kNextStepDelayMs);
  PostMessage(m_closing ? WM_WIZ_DISCONNECT : kNextStep[finishedStep]);
}

void CTuningWizDlg::ReportResult(int, LPCWSTR) {}

void CTuningWizDlg::OnShowResult() {}
