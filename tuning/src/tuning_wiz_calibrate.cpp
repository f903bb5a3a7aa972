// The calibrate step: the full-screen calibration over the streaming sensor, and what the wizard
// does with the screen's result when the screen hands back.
#include "device/desktop_helpers.h"
#include "device/touch_dev_base.h"
#include "tuning/tuning_wiz_dlg.h"
#include "tuning/wizard_texts.h"
#include "variant/build_variant.h"

namespace {

namespace id = res::tuning_wiz;

constexpr DWORD kSettleMs = 200;

// The precise calculator's mode for each [MANAGE] CalibrationType; other types take the edge
// layout (mode 3).
int PreciseModeOf(int calibrationType) {
  switch (calibrationType) {
    case 1:
      return 2;
    case 2:
      return 1;
    case 3:
      return 0;
    default:
      return 3;
  }
}

struct ResultText {
  CalErrorCode code;
  LPCWSTR text;
};

constexpr ResultText kResultTexts[] = {
    {kCalSuccess, u"Calibration successed."},
    {kCalErrInput, u"Calibration err : wrong input paramter."},
    {kCalErrMinMaxX, u"Calibration err : xmin was greater than xmax."},
    {kCalErrMinMaxY, u"Calibration err : ymin was greater than ymax."},
    {kCalErrNodeOrder, u"Calibration err : wrong touched points."},
    {kCalErrNodeGap, u"Calibration err : too large gap among the touched points."},
    {kCalErrAngleCalc, u"Calibration err : angle parameter calculation."},
    {kCalErrDeltaL, u"Calibration err : too large delta L."},
    {kCalErrDeltaR, u"Calibration err : too large delta R."},
    {kCalErrDeltaD, u"Calibration err : too large delta D."},
    {kCalCancelled, u"Calibration sampling is canceled by the operator."},
};
constexpr LPCWSTR kCalibrationFailed = u"Calibration failed.";

}  // namespace

void CTuningWizDlg::OnBnClickedCalibrate() {
  if (!CanStartStep() || m_calScreen) return;
  // The screen takes its touches from the PC-side calculation of camera lines, on fresh reference
  // lines. The waits pump messages: nothing else may start meanwhile.
  EnableWindow(FALSE);
  const auto prepared = [this] {
    if (m_device->GetCaptureMode() != kCaptureLines) {
      m_device->SetCaptureMode(kCaptureLines, 1);
      if (!WaitChecked(kSettleMs) || !m_device) return false;
    }
    if (kHasPcCalcEnable) m_device->SetPcCalcEnabled(1);
    m_device->ResetReference();
    return WaitChecked(kSettleMs) && m_device && !m_calScreen;
  };
  if (!prepared()) {
    if (!m_calScreen) EnableWindow(TRUE);
    return;
  }
  SetUiState(kStateCalibrateStarts);
  ClearMessage();
  OpenCalibrationScreen();
  HighlightControl(id::kCalibrate);
}

void CTuningWizDlg::OpenCalibrationScreen() {
  if (m_spec.cameraCount == 4) {
    m_calScreen.reset(new CCalScreenDlg(CCalScreenDlg::kBasic, m_device.get(), this, WM_WIZ_CALIBRATION_END));
  } else {
    m_calScreen.reset(
        new CCalScreenDlg(CCalScreenDlg::kPrecise, m_device.get(), this, WM_WIZ_CALIBRATION_END));
    m_calScreen->SetMode(PreciseModeOf(m_calibrationType));
    if (m_calibrationType >= 1 && m_calibrationType <= 3) m_calScreen->SetColumnMajor(m_columnOrder);
  }
  if (m_autoMode) m_calScreen->SetAutoMode(1);
  // No parent: the screen covers the desktop above the wizard, which waits disabled.
  m_calScreen->Create(nullptr);
  EnableWindow(FALSE);
}

void CTuningWizDlg::OnCalibrationEnd() {
  if (!m_calScreen) return;
  const int applied = m_calScreen->GetApplied();
  const CalErrorCode code = m_calScreen->GetErrorCode();
  CString errorText;
  m_calScreen->GetErrorText(&errorText);
  // The screen has handed back: it goes before anything waits, so that it does not cover the
  // wizard meanwhile.
  m_calScreen.reset();
  HighlightControl(0);

  if (applied) {
    m_calibrated = 1;
    ShowMessage(WizardText(kTextCalibrated), kMessageBlue);
    m_beeper.Play(kFinishedJingle);
    SetUiState(kStateCalibrated);
  }
  EnableWindow(TRUE);
  ForceForeground(m_hWnd);

  if (m_closing) {
    PostMessage(WM_WIZ_DISCONNECT);
  } else if (m_autoMode) {
    if (code == kCalSuccess)
      AutoAdvance(3);
    else
      ReportResult(kResultReject, CalibrationErrorText(code, errorText));
  }
}

CString CTuningWizDlg::CalibrationErrorText(CalErrorCode code, LPCWSTR errorText) {
  CString text = kCalibrationFailed;
  for (const ResultText& row : kResultTexts)
    if (row.code == code) text = row.text;
  text += u"\r\n";
  if (errorText) text += errorText;
  return text;
}
