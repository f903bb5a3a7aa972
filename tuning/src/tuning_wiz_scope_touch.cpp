// The scope step of sensors with two cameras: first and last from the live lines around the
// centre, then a steady touch in each reflector corner gives one camera's scope end and the other
// camera's light-line peak segment.
#include <algorithm>

#include "device/desktop_helpers.h"
#include "device/dev_record.h"
#include "device/message_pump.h"
#include "device/stop_watch.h"
#include "device/touch_dev_base.h"
#include "tuning/corner_touch.h"
#include "tuning/touch_stable_checker.h"
#include "tuning/tune_wiz_scope_touch_inst_dlg.h"
#include "tuning/tuning_wiz_dlg.h"
#include "tuning/wizard_texts.h"

namespace {

namespace id = res::tuning_wiz;

// WaitForCornerTouch returns one of these. takeCorners shows a message only for escape and
// timeout, so kCornerClosing ends the step without one.
enum CornerWaitResult { kCornerFound = 0, kCornerEscape = 1, kCornerTimeOut = 2, kCornerClosing = 3 };

constexpr DWORD kReferenceSettleMs = 200;
constexpr DWORD kThermSettleMs = 300;
constexpr DWORD kAfterLightLinesMs = 1000;
constexpr DWORD kAfterCornerMs = 400;
constexpr DWORD kBetweenCornersMs = 2000;
// A corner wait gives up after 60 s, or after 3 600 000 ms (one hour) when m_autoMode is set.
constexpr DWORD kCornerLimitMs = 60000;
constexpr DWORD kAutoCornerLimitMs = 3600000;
// These are thresholds on the value CTouchStableChecker::Feed returns. Above 300 every new frame
// plays a tick; above 1000 the touch is evaluated.
constexpr int kTickAfterMs = 300;
constexpr int kEvaluateAfterMs = 1000;
// Example with W = 1000: first is searched down to pixel 4 and last up to 994, and a line with no
// dark pixel gives first 4 and last 995.
constexpr int kFirstScanEnd = 4;       // first is looked for down to this pixel
constexpr int kLastScanFromEnd = 6;    // last up to W - 6
constexpr int kNoDarkFirst = 4;        // first when nothing is dark
constexpr int kNoDarkLastFromEnd = 5;  // last W - 5 when nothing is dark

}  // namespace

// Runs between BeginStep and EndStep, and every exit, closing included, passes through EndStep so
// the window is enabled again.
void CTuningWizDlg::AdjustScope2Cam() {
  BeginStep(kStateScopeStarts, id::kAdjustScope);
  EnsureCameraLines();
  if (m_closing) {
    EndStep();
    return;
  }
  CString failureText;
  // A failure is reported only while the dialog is not closing.
  if (!AdjustScopeByTouch(failureText)) {
    if (!m_closing) ReportResult(kResultReject, failureText);
    EndStep();
    return;
  }
  SetUiState(kStateScopeDone);
  ForceForeground(m_hWnd);
  // A first ReadThermValues must succeed before the light lines are adjusted. The record read
  // again 1 s after them is the one SetThermParamAll writes.
  if (!m_closing && m_thermalOption) {
    ThermRecord therm{};
    if (m_device->ReadThermValues(therm) && WaitChecked(kThermSettleMs)) {
      AdjustLightLines(0);
      if (!m_closing && WaitChecked(kAfterLightLinesMs) && m_device->ReadThermValues(therm))
        m_device->SetThermParamAll(therm);
    }
  }
  // Read before EndStep so that AutoAdvance(2) runs only for a step that ended without the dialog
  // closing.
  const bool finished = !m_closing;
  EndStep();
  if (finished) AutoAdvance(2);
}

// Returns 1 once both corners have set the scope and 0 otherwise. failureText is filled only for a
// first/last failure, an escape or a timeout.
int CTuningWizDlg::AdjustScopeByTouch(CString& failureText) {
  ClearMessage();
  // The reference is reset and given 200 ms to settle before the live lines are scanned.
  m_device->ResetReference();
  if (!WaitChecked(kReferenceSettleMs)) return 0;
  if (!FindFirstLast()) {
    failureText = WizardText(kTextFirstLastFailed);
    ShowMessage(failureText, kMessageRed);
    return 0;
  }
  if (m_closing) return 0;

  // Shadow mode is on only while the instruction popup exists. Running the corners in a lambda
  // sends every return through the popup reset and ShowShadows(0, 1) below.
  ShowShadows(1, 1);
  OwnedWindow<CTuneWizScopeTouchInstDlg> popup(new CTuneWizScopeTouchInstDlg(this));
  popup->Create(m_desktop, this);

  const auto takeCorners = [&]() -> int {
    // Camera 0 is R and 1 is L. The left corner yields L's last and R's peak segment; the right
    // corner yields R's first and L's peak segment.
    int lastOfL = 0, peaksegOfR = 0, firstOfR = 0, peaksegOfL = 0;
    ShowMessage(WizardText(kTextTouchLeftCorner), kMessageBlack);
    popup->ShowInstruction(CTuneWizScopeTouchInstDlg::kLeft, WizardText(kTextTouchLeftCorner));
    int wait = WaitForCornerTouch(kCornerLeft, lastOfL, peaksegOfR);
    // The right corner is asked for only after the left one is found, followed by a 400 ms pause,
    // a jingle and a 2 s gap. Any other left result goes straight to the result handling below.
    if (wait == kCornerFound) {
      if (m_closing) return 0;
      WaitPumping(kAfterCornerMs);
      m_beeper.Play(kFinishedJingle);
      if (!WaitChecked(kBetweenCornersMs)) return 0;
      ShowMessage(WizardText(kTextTouchRightCorner), kMessageBlack);
      popup->ShowInstruction(CTuneWizScopeTouchInstDlg::kRight, WizardText(kTextTouchRightCorner));
      wait = WaitForCornerTouch(kCornerRight, firstOfR, peaksegOfL);
    }
    if (wait == kCornerFound) {
      if (m_closing) return 0;
      m_device->SetParamCam(lastOfL, EPRM_LAST, 1);
      m_device->SetParamCam(firstOfR, EPRM_FIRST, 0);
      // Each camera's current peak record is copied from its capture record, and only peakseg is
      // replaced before it is written back.
      for (const auto& [camera, segment] : {std::pair{0, peaksegOfR}, std::pair{1, peaksegOfL}}) {
        const auto* capture = &DevRecord<DevRecordTable::kCameraCapture0>(*m_device, camera);
        PeakRecord peak = capture->peak;
        peak.peakseg = static_cast<std::uint16_t>(segment);
        m_device->SetPeakRecord(camera, peak, 1);
      }
      m_paramsChanged = 1;
      if (!WaitChecked(kAfterCornerMs)) return 0;
      m_beeper.Play(kFinishedJingle);
      ShowMessage(WizardText(kTextScopeAdjusted), kMessageBlue);
      return 1;
    }
    if (wait == kCornerEscape) {
      m_beeper.Play(kCancelJingle);
      failureText = WizardText(kTextCanceled);
      ShowMessage(failureText, kMessageBlack);
    } else if (wait == kCornerTimeOut) {
      m_beeper.Play(kCancelJingle);
      failureText = WizardText(kTextNoTouchInTime);
      ShowMessage(failureText, kMessageRed);
    }
    return 0;
  };
  const int result = takeCorners();
  popup.reset();
  ShowShadows(0, 1);
  return result;
}

// Both cameras must yield first and last before anything is written. One failed scan or a missing
// wave buffer leaves the stored values as they were.
int CTuningWizDlg::FindFirstLast() {
  if (!m_device) return 0;
  const int pixels = m_spec.pixelsPerLine;
  // A line of 6 pixels or fewer leaves no room for the last scan's limit.
  if (pixels <= kLastScanFromEnd) return 0;
  int mlvl = 0;
  m_device->GetParam(EPRM_MLVL, mlvl, 0);
  const int dark = FirstLastDarkLevel(mlvl);
  int first[2] = {}, last[2] = {};
  for (int camera : {0, 1}) {
    const BYTE* line = m_device->GetWaveBuffer(camera);
    if (!line) return 0;
    int current = 0;
    m_device->GetParam(EPRM_FIRST, current, camera);
    // The stored ends come from the sensor: scans start inside the line whatever they say.
    int start = std::clamp(std::max(pixels / 4, current), 0, pixels - 1);
    // Example with 1000 pixels: a stored first of 100 starts the downward scan at 250, and a
    // stored first of 300 starts it at 300.
    if (!FindLitEnd(line, start, kFirstScanEnd, -1, dark, kNoDarkFirst, first[camera])) return 0;
    // If GetParam leaves current at pixels - 1, the upward scan starts at 3 * pixels / 4, which is
    // 750 for 1000 pixels.
    current = pixels - 1;
    m_device->GetParam(EPRM_LAST, current, camera);
    start = std::clamp(std::min(3 * pixels / 4, current), 0, pixels - 1);
    if (!FindLitEnd(line, start, pixels - kLastScanFromEnd, 1, dark, pixels - kNoDarkLastFromEnd,
                    last[camera]))
      return 0;
  }
  for (int camera : {0, 1}) {
    m_device->SetParamCam(first[camera], EPRM_FIRST, camera);
    m_device->SetParamCam(last[camera], EPRM_LAST, camera);
  }
  return 1;
}

// Pumps messages until a touch stays stable past kEvaluateAfterMs and evaluates to 0. Escape is
// checked first, then the time limit, then closing or a lost device.
int CTuningWizDlg::WaitForCornerTouch(int side, int& position, int& segment) {
  // An unknown side is reported as an escape.
  if (side != kCornerLeft && side != kCornerRight) return kCornerEscape;
  const DWORD limit = m_autoMode ? kAutoCornerLimitMs : kCornerLimitMs;
  CTouchStableChecker checker;
  m_newFrame = 0;
  CStopWatch watch;
  for (;;) {
    PumpNextMessage(watch, limit);
    if (GetAsyncKeyState(VK_ESCAPE) < 0) return kCornerEscape;
    if (watch.Elapsed() >= limit) return kCornerTimeOut;
    if (m_closing || !m_device) return kCornerClosing;
    // Only frames flagged in m_newFrame are examined, and the flag is cleared after each one so a
    // frame is handled once.
    if (!m_newFrame) continue;
    ShadowSnapshot record{};
    if (m_device->DetectShadowsOnce(record)) {
      const int stable = checker.Feed(record);
      if (stable > kTickAfterMs) m_beeper.Play(kTickJingle);
      if (stable > kEvaluateAfterMs) {
        if (EvaluateCornerTouch(side, record, position, segment) == 0) return kCornerFound;
        // A stable touch that does not evaluate as the corner restarts the count, so stability
        // must build past kEvaluateAfterMs again.
        checker.Reset();
      }
    }
    m_newFrame = 0;
  }
}

// Gathers the line width, the segment width (at least 1), each camera's corner window and the
// first/last values FindFirstLast wrote, then passes them to EvaluateCornerShadows. A return of 0
// means the corner was found.
int CTuningWizDlg::EvaluateCornerTouch(int side, const ShadowSnapshot& record, int& position, int& segment) {
  CornerTouchLimits limits;
  limits.pixels = m_spec.pixelsPerLine;
  limits.segmentWidth = std::max<int>(m_spec.segmentWidth, 1);
  for (int camera : {0, 1}) {
    limits.windowLow[camera] = m_cornerLow[camera];
    limits.windowHigh[camera] = m_cornerHigh[camera];
  }
  m_device->GetParam(EPRM_FIRST, limits.firstOfR, 0);
  m_device->GetParam(EPRM_LAST, limits.lastOfL, 1);
  return EvaluateCornerShadows(side, record, limits, position, segment);
}
