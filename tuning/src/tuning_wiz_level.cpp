// The signal-level step: offsets and gains from a dark measurement, the sensor's light-line
// initialisation, and integration times that make each camera's lit window bright enough.
#include <memory>
#include <vector>

#include "app/offset_adjust_control.h"
#include "device/message_pump.h"
#include "device/stop_watch.h"
#include "device/touch_dev_base.h"
#include "tools/lt_adjust_progress_dlg.h"
#include "tuning/integ_adjust_control.h"
#include "tuning/tuning_wiz_dlg.h"
#include "tuning/wizard_texts.h"
#include "variant/build_variant.h"
#include "win/sound.h"

namespace {

namespace id = res::tuning_wiz;

constexpr DWORD kAfterOffsetsMs = 300;
constexpr DWORD kFirstLineMs = 800;
constexpr DWORD kOffsetsLimitMs = 3000;
constexpr DWORD kOffsetCheckMs = 70;
constexpr DWORD kDarkSettleMs = 1500;
constexpr DWORD kLightSettleMs = 150;
constexpr DWORD kNoLineWaitMs = 800;
constexpr DWORD kAfterIntegrationMs = 400;
constexpr int kIntegStep = 5;
constexpr int kDefaultMlvl = 100;
constexpr int kWindowMarginPercent = 15;
constexpr DWORD kFailBeepHz = 4000;
constexpr DWORD kFailBeepMs = 50;
// Cameras are visited 1, 0, 2, 3; an index not below CameraCount is skipped, so a two-camera
// sensor does 1 then 0.
constexpr int kCameraOrder[] = {1, 0, 2, 3};

}  // namespace

// Runs offsets, light-line initialisation and integration in that order, each only if the one
// before succeeded and no close is pending, then lists each camera's new offset, gain and
// integration width.
void CTuningWizDlg::OnBnClickedAdjustSignalLevel() {
  if (!CanStartStep()) return;
  BeginStep(kStateLevelStarts, id::kAdjustSignalLevel);
  ClearMessage();
  EnsureCameraLines();
  if (m_closing) {
    EndStep();
    return;
  }
  ShowShadows(0, 1);
  // No touch calculation while the offsets and integration times change.
  if (kHasPcCalcEnable) m_device->SetPcCalcEnabled(0);

  CString failureText;
  bool ok = AdjustOffsets() != 0;
  // A close in progress suppresses every failure message and report below.
  if (!m_closing && !ok) {
    failureText = WizardText(kTextOffsetFailed);
    ShowMessage(failureText, kMessageRed);
  }
  // The pause follows the offsets whether or not they succeeded.
  if (!m_closing) WaitChecked(kAfterOffsetsMs);
  if (!m_closing && ok) {
    EnableWindow(FALSE);
    ok = AdjustLightLines(1) != 0;
    if (!m_closing && !ok) {
      failureText = WizardText(kTextLightLinesFailed);
      ShowMessage(failureText, kMessageRed);
    }
  }
  if (!m_closing && ok) {
    EnableWindow(FALSE);
    ok = AdjustIntegration(failureText) != 0;
  }
  // Leaving here skips both the result report and re-enabling the calculation.
  if (m_closing) {
    // The calculation stays off: the device goes with the disconnect.
    EndStep();
    return;
  }
  if (ok) {
    CString summary = WizardText(kTextLevelAdjusted), line;
    for (int camera : kCameraOrder) {
      if (camera >= CameraCount()) continue;
      int offset = 0, gain = 0, integration = 0;
      m_device->GetParam(EPRM_OFFSET, offset, camera);
      m_device->GetParam(EPRM_GAIN, gain, camera);
      m_device->GetParam(EPRM_INTEG_WIDTH, integration, camera);
      line.Format(WizardText(kTextLevelSummaryLine), WizardCameraName(camera), offset, gain, integration);
      summary += line;
    }
    // Flags the parameter page for the flash step's write.
    m_paramsChanged = 1;
    ShowMessage(summary, kMessageBlue);
    SetUiState(kStateLevelDone);
    m_beeper.Play(kFinishedJingle);
  }
  EndStep();
  if (ok)
    AutoAdvance(1);
  else
    ReportResult(kResultReject, failureText);
  // Re-enabled after the result is reported, on failure as on success, and only while a device
  // remains.
  if (kHasPcCalcEnable && m_device) m_device->SetPcCalcEnabled(1);
}

// Turns the light lines off, starts one offset adjuster per camera, requires a frame within 800
// ms, then feeds each new frame to the unfinished adjusters every 70 ms until all finish, one
// fails, a close begins or 3 s pass. Success waits for the dark values to settle before the lines
// come back on.
int CTuningWizDlg::AdjustOffsets() {
  if (!m_device) return 0;
  m_device->SetLedOn(0);
  const int cameras = CameraCount();
  std::vector<std::unique_ptr<COffsetAdjustControl>> adjusters;
  bool ok = true;
  for (int camera = 0; camera < cameras && ok; ++camera) {
    adjusters.push_back(std::make_unique<COffsetAdjustControl>(m_device.get(), camera));
    // Stops creating adjusters at the first one that does not start.
    ok = adjusters.back()->Start() == COffsetAdjustControl::kStarted;
  }
  if (ok && !m_closing) {
    m_newFrame = 0;
    // m_newFrame is cleared first, so only a frame arriving during this wait counts.
    ok = WaitChecked(kFirstLineMs) && m_newFrame;
  } else {
    ok = false;
  }

  bool done = false;
  if (ok) {
    ok = false;
    CStopWatch watch;
    while (!m_closing && watch.Elapsed() < kOffsetsLimitMs) {
      if (m_newFrame) {
        bool failed = false;
        int finished = 0;
        for (int camera = 0; camera < cameras; ++camera) {
          auto& adjuster = adjusters[static_cast<std::size_t>(camera)];
          // A null entry is a camera already done; a failed camera is reset too, but failure ends
          // the loop on the same frame, so it is never counted as finished.
          if (!adjuster) {
            ++finished;
            continue;
          }
          const COffsetAdjustControl::StepResult result =
              adjuster->Step(m_device->GetWaveBuffer(camera), m_adjust.gainOverride);
          if (result == COffsetAdjustControl::kDone) {
            ++finished;
            adjuster.reset();
          } else if (result != COffsetAdjustControl::kWaiting) {
            failed = true;
            adjuster.reset();
          }
        }
        // The frame is used up; the adjusters get the next one.
        m_newFrame = 0;
        if (finished == cameras) {
          done = true;
          break;
        }
        if (failed) break;
      }
      WaitPumping(kOffsetCheckMs);
    }
  }
  adjusters.clear();
  if (done) {
    // Measured in the dark: the light lines come on only once the new values settled.
    if (!WaitChecked(kDarkSettleMs)) return 0;
    m_device->SetLedOn(1);
    WaitPumping(kLightSettleMs);
    return 1;
  }
  // On failure the lines come back on at once, unless the dialog is closing.
  if (!m_closing) m_device->SetLedOn(1);
  return 0;
}

// Runs the light-line dialog modally with the lines on, then restores the capture mode and resets
// the reference whatever the outcome; only a dialog result of 0 counts as success.
int CTuningWizDlg::AdjustLightLines(int withInitialVpos) {
  if (!m_device) return 0;
  m_device->SetLedOn(1);
  const int captureMode = m_device->GetCaptureMode();
  int status;
  {
    OwnedWindow<CLtAdjustProgressDlg> progress(new CLtAdjustProgressDlg(m_device.get(), this));
    // The level step passes 1 and the scope step passes 0.
    if (withInitialVpos) progress->SetInitialVpos(0);
    status = static_cast<int>(progress->DoModal());
  }
  m_device->SetCaptureMode(captureMode, 1);
  m_device->ResetReference();
  return status == 0 ? 1 : 0;
}

int CTuningWizDlg::AdjustIntegration(CString& failureText) {
  if (!m_device) return 0;
  for (auto& view : m_waveViews) {
    if (!view) continue;
    view->ShowReferenceLine(false);
    view->ResetLineView();
  }
  int mlvl = kDefaultMlvl;
  if (!m_device->GetParam(EPRM_MLVL, mlvl, 0)) mlvl = kDefaultMlvl;
  // The target level is 1.5 times MLVL, taken as 100 when it cannot be read; MLVL 100 gives 150.
  const int level = static_cast<int>(mlvl * 1.5);
  const int pixels = PixelsPerLine();
  // The window drops 15 % at each end: 1000 pixels give x0 150 and x1 849.
  const int x0 = pixels * kWindowMarginPercent / 100;
  const int x1 = pixels - 1 - x0;

  std::vector<std::unique_ptr<CIntegAdjustControl>> adjusted;
  int failedCamera = -1;
  for (int camera : kCameraOrder) {
    if (camera >= CameraCount()) continue;
    auto adjuster = std::make_unique<CIntegAdjustControl>(m_device.get(), camera);
    const CIntegAdjustControl::AdjustResult result =
        adjuster->Adjust(m_adjust.integStart, m_adjust.integMax, kIntegStep, x0, x1, level,
                         m_adjust.levelFullRatioMin, m_adjust.levelFullRatioMax);
    // A camera without a line waits 800 ms and then counts as failed.
    if (result == CIntegAdjustControl::kNoLine) WaitPumping(kNoLineWaitMs);
    // A close records the camera only to skip the success branch; nothing is restored.
    if (m_closing) {
      failedCamera = camera;
      break;
    }
    if (result != CIntegAdjustControl::kAdjusted) {
      Beep(kFailBeepHz, kFailBeepMs);
      // Cameras adjusted before the failing one get their earlier integration back.
      for (auto& before : adjusted) before->Restore();
      failedCamera = camera;
      break;
    }
    adjusted.push_back(std::move(adjuster));
  }
  adjusted.clear();

  // Only with every present camera adjusted are the reference lines shown again.
  if (failedCamera < 0) {
    m_device->ResetReference();
    WaitPumping(kAfterIntegrationMs);
    for (auto& view : m_waveViews) {
      if (!view) continue;
      view->ShowReferenceLine(true);
      view->ResetLineView();
    }
    return 1;
  }
  if (!m_closing) {
    failureText.Format(WizardText(kTextIntegrationFailed), WizardCameraName(failedCamera));
    ShowMessage(failureText, kMessageRed);
  }
  // On failure the reference lines stay hidden and the reference is reset.
  for (auto& view : m_waveViews)
    if (view) view->ShowReferenceLine(false);
  m_device->ResetReference();
  return 0;
}
