// The all-lines test window's view modes, its module tests and its buttons.
#include <cstring>

#include "app/hub_messages.h"
#include "device/dev_record.h"
#include "device/message_pump.h"
#include "device/stop_watch.h"
#include "device/touch_dev_base.h"
#include "tools/all_line_view_dlg.h"
#include "tools/ccm_image_checks.h"
#include "win/sound.h"

namespace {

using namespace res::all_line_view;

// Pauses in milliseconds handed to WaitPumping between device steps; each pause is followed by a
// Stopped check in the code that uses it.
constexpr int kDarkOffset = 36;  // with gain 16 the dark level moves one step per offset unit
constexpr int kDarkGain = 16;
constexpr DWORD kBeforeActionMs = 200;
constexpr DWORD kSettleMs = 100;
constexpr DWORD kLightOnMs = 1000;
constexpr DWORD kLightOffMs = 50;
constexpr DWORD kBeforeFrameCheckMs = 1000;
constexpr LPCWSTR kTimeExpired = u"ALERT : TIME EXPIRED to get sensor data.";
constexpr LPCWSTR kOffsetFailed = u"FAILED : Offset adjust calculation.";

// Only kCcmTestOk is shown as OK and only kCcmTestTooDark as an alert; kCcmTestDefects and every
// other code, including exit and time-out codes, are shown as failed.
int KindOfLineCheck(int result) {
  switch (result) {
    case kCcmTestOk:
      return CAllLineViewDlg::kOk;
    case kCcmTestTooDark:
      return CAllLineViewDlg::kAlert;
    default:
      return CAllLineViewDlg::kFailed;
  }
}

}  // namespace

// Switching acceptance either way also clears the frame's start row and armed flag, so the next
// accepted frame does not continue a half-gathered one.
void CAllLineViewDlg::SetFrameAccept(int on) {
  m_frameAccept = on;
  m_frameStartRow = 0;
  m_frameArmed = 0;
}

// Pages listening for EBC_CAM_PARAMS_CHANGED reload when the record names their device and camera,
// for example the capture parameter page.
void CAllLineViewDlg::ThrowCamParamsChanged() {
  BroadcastEvent record;
  record.device = m_device;
  record.camera = m_camera;
  Throw(EBC_CAM_PARAMS_CHANGED, &record);
}

// Only writes the LED when its state differs, switches to 2D window capture and applies the
// offset; a gain of kCcmNotSet leaves the camera's gain as it is. For the dark frame mode this
// gives LED off, offset 36 and gain 16, then the arm timer starts.
void CAllLineViewDlg::StartFrames(int ledOn, int offset, int gain) {
  if (m_device->GetLedOn() != ledOn) m_device->SetLedOn(ledOn);
  m_device->SetCaptureMode(kCapture2DWindow, 0);
  SetFrameAccept(1);
  m_device->SetParamCam(offset, EPRM_OFFSET, m_camera);
  if (gain != kCcmNotSet) m_device->SetParamCam(gain, EPRM_GAIN, m_camera);
  ThrowCamParamsChanged();
  SetTimer(kArmTimer, kArmMs, nullptr);
}

// Line capture uses the 1D offset only once AdjustOffsetWith1D has stored one; until then the
// camera keeps its current parameters. The image buffer of width times height bytes is zeroed,
// with size_t arithmetic so the product cannot overflow int, and is redrawn so no earlier frame
// stays on screen.
void CAllLineViewDlg::StartToggleMode() {
  m_device->SetCaptureMode(kCaptureLines, 1);
  if (m_1DOffset != kCcmNotSet) {
    m_device->SetParamCam(m_1DOffset, EPRM_OFFSET, m_camera);
    m_device->SetParamCam(m_settings.gain, EPRM_GAIN, m_camera);
  }
  ThrowCamParamsChanged();
  SetTimer(kToggleTimer, kToggleMs, nullptr);
  std::memset(m_image.get(), 0, static_cast<size_t>(m_width) * m_height);
  if (m_imageView) m_imageView->DrawImage(m_image.get());
  if (m_histogram) m_histogram->ClearCounts();
}

// Modes outside kModeLines to kModeDefectCheck are ignored. Both timers are killed first so only
// the new mode's timer runs, and without a device only the mode number changes. Modes after
// kModeDarkFrame start capture only once m_2DOffset is known; otherwise nothing starts, but the
// Continue box is still checked.
void CAllLineViewDlg::SetViewMode(int mode) {
  if (mode < kModeLines || mode > kModeDefectCheck) return;
  m_viewMode = mode;
  KillTimer(kToggleTimer);
  KillTimer(kArmTimer);
  if (!m_device) return;
  const bool adjusted = m_2DOffset != kCcmNotSet;
  switch (mode) {
    case kModeLines:
      StartToggleMode();
      break;
    case kModeDarkFrame:
      StartFrames(0, kDarkOffset, kDarkGain);
      break;
    case kModeDarkAdjusted:
      if (adjusted) StartFrames(0, m_2DOffset, m_settings.gain);
      break;
    // Every mode after kModeDarkAdjusted, the defect check included, runs with the LED on.
    default:
      if (adjusted) StartFrames(1, m_2DOffset, m_settings.gain);
      break;
  }
  m_continue = 1;
  CheckDlgButton(kContinue, BST_CHECKED);
  if (m_waveSet) {
    m_waveSet->ResetLineView();
    m_waveSet->SetStop(0);
  }
}

// Restarts only the timer of the current mode and leaves the device parameters as they were. Modes
// outside both ranges restart no timer.
void CAllLineViewDlg::ResumeCapture() {
  KillTimer(kToggleTimer);
  KillTimer(kArmTimer);
  if (m_viewMode == kModeLines) {
    SetTimer(kToggleTimer, kToggleMs, nullptr);
  } else if (m_viewMode >= kModeDarkFrame && m_viewMode <= kModeLitAdjusted) {
    SetTimer(kArmTimer, kArmMs, nullptr);
    SetFrameAccept(1);
  }
  if (m_waveSet) {
    m_waveSet->ResetLineView();
    m_waveSet->SetStop(0);
  }
}

// Clears m_frameAccept directly rather than through SetFrameAccept, so the start row and armed
// flag keep their values.
void CAllLineViewDlg::StopCapture() {
  KillTimer(kToggleTimer);
  KillTimer(kArmTimer);
  m_frameAccept = 0;
  if (m_waveSet) m_waveSet->SetStop(1);
}

// Returns 0 with empty text when there is no device. Otherwise the rounded mean of the bytes,
// together with the camera's current offset from the device record, gives the new offset and gain
// within the settings' minimum and the dialog's offset and gain limits. The length is width times
// height for a frame and width for one line.
int CAllLineViewDlg::CalcOffsetAndGain(const BYTE* bytes, int length, int& offset, int& gain, CString& text) {
  text.Empty();
  if (!m_device) return 0;
  const auto* capture = &DevRecord<DevRecordTable::kCameraCapture0>(*m_device, m_camera);
  const int mean = CalcLineAverage(bytes, length, nullptr, nullptr);
  return CalcCcmOffset(mean, capture->offset, m_settings.offsetAdjustMin, m_offsetLimit, m_gainLimit, offset,
                       gain, text);
}

void CAllLineViewDlg::ShowOffsetFailure(const CString& reason) {
  CString text = kOffsetFailed;
  if (!reason.IsEmpty()) {
    text += u"\r\n";
    text += reason;
  }
  ShowMessage(text, kFailed);
}

// m_2DOffsetDone is set on success and on failure alike; CheckVerticalLineDefect waits on that
// flag and then checks m_2DOffset to tell the two apart.
void CAllLineViewDlg::Calc2DOffset() {
  if (m_viewMode != kModeDarkFrame) return;
  int offset = 0, gain = 0;
  CString reason;
  if (CalcOffsetAndGain(m_image.get(), m_width * m_height, offset, gain, reason)) {
    ShowMessage(u"OK : Offset adjust calculation completed.", kOk);
    m_2DOffset = offset;
    EnableControl(k2DLedOffAdjusted, TRUE);
    EnableControl(k2DLedOnAdjusted, TRUE);
  } else {
    ShowOffsetFailure(reason);
    Beep(2000, 50);
    Beep(4000, 50);
  }
  m_2DOffsetDone = 1;
}

// The flag is read through a reference, so a handler run by PumpNextMessage can end the wait. A
// flag that is already set returns 0 at once. Otherwise the result is kCcmTestTimeExpired, with an
// alert, after limitMs, or kCcmTestExit when stopped.
int CAllLineViewDlg::WaitForFlag(const int& flag, DWORD limitMs) {
  CStopWatch watch;
  while (!flag) {
    if (watch.HasElapsed(limitMs)) {
      ShowMessage(kTimeExpired, kAlert);
      return kCcmTestTimeExpired;
    }
    PumpNextMessage(watch, limitMs);
    if (Stopped()) return kCcmTestExit;
  }
  return 0;
}

// Steps: dark line capture at offset 36 and gain 16, wait for a line, derive the offset from that
// single row, then apply it with the settings' gain, light the LED for 1 s and turn it off for 50
// ms, and wait for one more line. A stop during any pause returns kCcmTestExit.
int CAllLineViewDlg::AdjustOffsetWith1D() {
  if (Stopped()) return kCcmTestExit;
  m_device->SetCaptureMode(kCaptureLines, 1);
  m_device->SetLedOn(0);
  m_device->SetParamCam(kDarkOffset, EPRM_OFFSET, m_camera);
  m_device->SetParamCam(kDarkGain, EPRM_GAIN, m_camera);
  ThrowCamParamsChanged();
  WaitPumping(kSettleMs);
  if (Stopped()) return kCcmTestExit;

  // Cleared before each wait so that only a line arriving after the new settings ends it.
  m_lineReceived = 0;
  if (const int waited = WaitForFlag(m_lineReceived, kLineWaitMs)) return waited;
  int offset = 0, gain = 0;
  CString reason;
  if (!CalcOffsetAndGain(m_image.get(), m_width, offset, gain, reason)) {
    ShowOffsetFailure(reason);
    // The LED is turned back on before the failure code is returned.
    if (m_device) m_device->SetLedOn(1);
    return kCcmTestOffsetFailed;
  }
  ShowMessage(u"OK : Offset adjust calculation completed with 1D data.", kOk);
  m_1DOffset = offset;

  if (Stopped()) return kCcmTestExit;
  m_device->SetParamCam(m_1DOffset, EPRM_OFFSET, m_camera);
  if (m_settings.gain != kCcmNotSet) m_device->SetParamCam(m_settings.gain, EPRM_GAIN, m_camera);
  ThrowCamParamsChanged();
  m_device->SetLedOn(1);
  WaitPumping(kLightOnMs);
  if (Stopped()) return kCcmTestExit;
  m_device->SetLedOn(0);
  WaitPumping(kLightOffMs);
  if (Stopped()) return kCcmTestExit;

  m_lineReceived = 0;
  const int waited = WaitForFlag(m_lineReceived, kLineWaitMs);
  // On exit the LED is left off, while a time-out still turns it on and returns
  // kCcmTestTimeExpired; m_1DOffset stays stored either way.
  if (waited == kCcmTestExit) return waited;
  m_device->SetLedOn(1);
  return waited == 0 ? kCcmTestOk : waited;
}

int CAllLineViewDlg::CheckVerticalLineDefect() {
  if (Stopped()) return kCcmTestExit;
  // With no 2D offset yet, a dark frame run computes it first. The done flag is cleared before the
  // mode starts so that only this run's result ends the wait, and the offset is checked afterwards
  // because the flag is also set on failure.
  if (m_2DOffset == kCcmNotSet) {
    m_2DOffsetDone = 0;
    SetViewMode(kModeDarkFrame);
    ShowMessage(u"Offset adjusting ...", kPlain);
    if (const int waited = WaitForFlag(m_2DOffsetDone, kFrameWaitMs)) return waited;
    StopCapture();
    if (m_2DOffset == kCcmNotSet) return kCcmTestOffsetFailed;
    WaitPumping(kBeforeFrameCheckMs);
    if (Stopped()) return kCcmTestExit;
  }
  // Cleared before the defect mode starts, so only a frame gathered under that mode ends the wait.
  m_frameComplete = 0;
  SetViewMode(kModeDefectCheck);
  ShowMessage(u"Data sampling for vertical line defect check ...", kPlain);
  if (const int waited = WaitForFlag(m_frameComplete, kFrameWaitMs)) return waited;
  StopCapture();
  const CcmLineCheckLimits limits{m_settings.invalidFringeX, m_settings.invalidFringeY, m_settings.evalLines,
                                  m_settings.defectThresholdRate};
  const CcmLineCheck check = CheckVerticalLines(m_image.get(), m_width, m_height, limits);
  ShowMessage(check.text, KindOfLineCheck(check.result));
  return check.result;
}

// m_busy makes a call made while another action runs return without doing anything. The window is
// disabled for the duration, and an exit requested during the action is posted only after the
// action returns.
void CAllLineViewDlg::RunAction(int buttonId, const std::function<void()>& action) {
  if (m_busy) return;
  m_busy = 1;
  EnableWindow(FALSE);
  ClearMessage();
  ShowBusyMarker(buttonId);
  action();
  if (m_exitRequested) PostMessage(WM_CCM_EXIT);
  m_busy = 0;
  EnableWindow(TRUE);
}

void CAllLineViewDlg::RunModeButton(int buttonId, int mode) {
  RunAction(buttonId, [this, mode] {
    EnableControl(kContinue, TRUE);
    SetViewMode(mode);
  });
}

// The 1D offset is measured only the first time; its result is not checked, so line mode starts
// even after a failure, with the camera's parameters left as the adjustment left them.
void CAllLineViewDlg::OnBnClicked1DTogglingLed() {
  RunAction(k1DTogglingLed, [this] {
    EnableControl(kContinue, TRUE);
    KillTimer(kToggleTimer);
    KillTimer(kArmTimer);
    WaitPumping(kBeforeActionMs);
    if (Stopped()) return;
    if (m_1DOffset == kCcmNotSet) AdjustOffsetWith1D();
    if (Stopped()) return;
    SetViewMode(kModeLines);
    // In serial mode the NG-and-exit button is enabled only while the record is not NG yet.
    if (m_serialMode && !m_record.IsNg()) EnableControl(kNgAndExit, TRUE);
  });
}

void CAllLineViewDlg::OnBnClickedCheckVerticalLineDefect() {
  RunAction(kCheckVerticalLineDefect, [this] {
    EnableControl(kContinue, FALSE);
    CheckVerticalLineDefect();
    // Passing 0 clears the busy marker once the check has shown its result.
    ShowBusyMarker(0);
  });
}

void CAllLineViewDlg::OnBnClickedContinue() {
  // The checkbox state is read after the click and decides between resuming and stopping.
  m_continue = IsDlgButtonChecked(kContinue) == BST_CHECKED ? 1 : 0;
  if (m_continue)
    ResumeCapture();
  else
    StopCapture();
}

void CAllLineViewDlg::OnBnClickedParameters() {
  // The device pointer travels to the main window as the WPARAM.
  PostToMain(WM_HUB_OPEN_PARAMETERS, reinterpret_cast<WPARAM>(m_device), 0);
}

void CAllLineViewDlg::OnBnClickedPassAndExit() {
  // SetPass never replaces an NG already recorded.
  m_record.SetPass();
  PostMessage(WM_CLOSE);
}

void CAllLineViewDlg::OnBnClickedNgAndExit() {
  m_record.SetNg(kNgCode);
  PostMessage(WM_CLOSE);
}
