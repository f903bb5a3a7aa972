// The flash step: the changed flash pages written, then the sensor's adjusted parameter file
// stored under its serial in the day's output folder.
#include "device/flash_op.h"
#include "device/touch_dev_base.h"
#include "tuning/output_folder.h"
#include "tuning/tuning_wiz_dlg.h"
#include "tuning/wizard_texts.h"

namespace {

namespace id = res::tuning_wiz;

constexpr DWORD kFlashStartMs = 100;
constexpr LPCWSTR kAdjustedFileEnd = u"_adjusted.prm";
constexpr LPCWSTR kSaveFailed = u"FAILED to save the adjusted parameter file:\r\n%s";

}  // namespace

void CTuningWizDlg::OnBnClickedWriteToFlash() {
  if (!CanStartStep()) return;
  // Asked while the device is certainly held: the wait below may lose it.
  const bool flashSkipped = m_device->GetCapabilities().wizardSkipsFlashWrite;
  ClearMessage();
  EnableWindow(FALSE);
  m_busy = 1;
  HighlightControl(id::kWriteToFlash);
  if (!WaitChecked(kFlashStartMs)) {
    EndStep();
    return;
  }

  CString failureText;
  bool ok = flashSkipped || WriteFlash(failureText);
  if (ok) {
    // The record of the sensor is part of the step: a file that could not be written fails it,
    // with the flash's own line kept, since the sensor does hold its new values.
    CString file;
    if (SaveAdjustedParameters(file)) {
      SetUiState(kStateFlashed);
    } else {
      ok = false;
      failureText.Format(kSaveFailed, file.GetString());
      ShowMessage(flashSkipped ? failureText : CString(WizardText(kTextFlashWritten)) + u"\r\n" + failureText,
                  kMessageRed);
    }
  }
  // A failed step: an earlier flash's mark must not stand beside its failure, since what the
  // sensor's flash and the file now hold is no longer what that flash vouched for.
  if (!ok) m_checkMarks[3].ShowWindow(SW_HIDE);
  const bool closing = m_closing != 0;
  EndStep();
  if (closing) return;
  if (ok)
    AutoAdvance(4);
  else
    ReportResult(kResultReject, failureText);
}

int CTuningWizDlg::WriteFlash(CString& failureText) {
  if (!m_device) return 0;
  if (!m_paramsChanged && !m_calibrated) {
    failureText = WizardText(kTextNothingToFlash);
    ShowMessage(failureText, kMessageBlack);
    return 0;
  }
  // A page that is not written counts as done; a failed parameter page skips the calibration.
  FlashStatus parameters = kFlashDone;
  FlashStatus calibration = kFlashDone;
  if (m_paramsChanged) parameters = m_device->FlashWrite(FlashOp::Write(kFlashPageParams), 1);
  if (parameters == kFlashDone && m_calibrated)
    calibration = m_device->FlashWrite(FlashOp::Write(kFlashPageCalibration), 1);
  if (parameters == kFlashDone && calibration == kFlashDone) {
    ShowMessage(WizardText(kTextFlashWritten), kMessageBlue);
    m_beeper.Play(kFinishedJingle);
    return 1;
  }
  failureText = WizardText(kTextFlashFailed);
  ShowMessage(failureText, kMessageRed);
  return 0;
}

int CTuningWizDlg::SaveAdjustedParameters(CString& file) {
  file.Empty();
  if (!m_device) return 0;
  CString folder;
  const BOOL folderMade = BuildOutputFolder(m_outputFolderBase, nullptr, 1, folder);
  if (!folderMade) {
    // Nothing is written, and the operator is told which folder could not be made.
    file = folder;
    return 0;
  }
  // The serial as read, not as shown: sensors whose serials differ only where the shown text has
  // '?' must not share a file. The name's escaping keeps the file where it belongs.
  CString serial;
  m_device->GetHidSerialAsRead(serial);
  file = folder + SerialFileName(serial) + kAdjustedFileEnd;
  // A second save on the same day updates the same file; the device writes it beside the old
  // one and replaces that only when every value was written.
  return m_device->SaveParamFile(file);
}
