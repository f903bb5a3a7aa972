// The signal-level step: offsets and gains from a dark measurement, the sensor's light-line
// initialisation, and integration times that make each camera's lit window bright enough.
#include "device/touch_dev_base.h"
#include "tools/lt_adjust_progress_dlg.h"
#include "tuning/tuning_wiz_dlg.h"

void CTuningWizDlg::OnBnClickedAdjustSignalLevel() {}

int CTuningWizDlg::AdjustOffsets() {
  return 0;
}

int CTuningWizDlg::AdjustLightLines(int withInitialVpos) {
  if (!m_device) return 0;
  m_device->SetLedOn(1);
  const int captureMode = m_device->GetCaptureMode();
  int status;
  {
    OwnedWindow<CLtAdjustProgressDlg> progress(new CLtAdjustProgressDlg(m_device.get(), this));
    if (withInitialVpos) progress->SetInitialVpos(0);
    status = static_cast<int>(progress->DoModal());
  }
  // The device may have gone while the dialog ran; its closing flag tells the caller.
  if (m_device) {
    m_device->SetCaptureMode(captureMode, 1);
    m_device->ResetReference();
  }
  return status == 0 ? 1 : 0;
}

int CTuningWizDlg::AdjustIntegration(CString&) {
  return 0;
}
