// The calibration screen's input: touches held on a mark, the release before the next mark, the
// polled keys and the commands of the instruction panel.
#include "device/beeper.h"
#include "tuning/cal_screen_dlg.h"
#include "variant/build_variant.h"
#include "win/messages.h"

namespace {

bool KeyDown(int vk) {
  // The high bit of GetAsyncKeyState is set while the key is down at the moment of the call.
  return (::GetAsyncKeyState(vk) & 0x8000) != 0;
}

}  // namespace

void CCalScreenDlg::OnTouchSample() {
  // Each sample goes to the sampler, which decides stability; the readout shows the touch and
  // whether it is steady.
  m_sampler->AddSample16(m_lastTouch.x, m_lastTouch.y);
  UINT span = 0;
  const int stable = m_sampler->IsStable(&span);
  m_panel->ShowReadout(&m_lastTouch, stable);
  if (!stable) {
    // An unsteady touch clears the countdown, so the hold starts over.
    m_panel->ShowCountdown(0);
    return;
  }
  // The countdown appears only once the steady span reaches kCountdownAfterMs; when the span
  // reaches kCalibHoldMs, remaining is zero or less and the point is taken.
  if (span < kCountdownAfterMs) return;
  const int remaining = kCalibHoldMs - static_cast<int>(span);
  if (remaining > 0)
    m_panel->ShowCountdown(remaining);
  else
    AcceptPoint();
}

void CCalScreenDlg::AcceptPoint() {
  // Also reached through Enter; extra calls after the last mark do nothing.
  if (m_takenCount >= m_grid.total) return;
  POINTDEV average{};
  // Nothing is taken unless the sampler holds a stable run to average.
  if (!m_sampler->GetAverage16(&average)) return;
  m_taken.Add(average);
  // Added to the sampler's history so a touch still inside this point's area cannot start the next
  // point.
  m_sampler->AddAccepted16(average.x, average.y);
  m_takenCount = static_cast<int>(m_taken.GetSize());
  if (kBeepOnCalibPoint) CBeeper().Play(kFinishedJingle);
  m_markWnd->Hide();
  // m_takenCount was just raised, so the mark taken is the one at index m_takenCount - 1.
  DrawMark(m_marks[m_takenCount - 1], CCalTouchPointChildDlg::kMarkTaken);
  if (m_takenCount < m_grid.total) {
    SetStage(kStageReleasing);
    // The release timer checks when the finger has been off long enough; the calculation follows
    // only after the last point.
    SetTimer(kReleaseTimer, kReleasePollMs, nullptr);
    m_releaseWatch.Restart();
    return;
  }
  m_panel->SetState(CCalInstChildDlg::kPanelHidden);
  SetStage(kStageCalculating);
  PostMessage(WM_CAL_CALCULATE);
}

void CCalScreenDlg::OnReleaseTimer() {
  // m_releaseWatch is restarted by each touch in OnBroadcast, so this waits for kReleaseQuietMs
  // without any touch.
  if (!m_releaseWatch.HasElapsed(kReleaseQuietMs)) return;
  KillTimer(kReleaseTimer);
  ShowMarkToTake();
  SetKeyGuard();
  m_sampler->Reset();
  // The sampler is reset and the guard set before sampling resumes, so neither old samples nor a
  // held key take the new mark.
  SetStage(kStageSampling);
}

void CCalScreenDlg::OnKeyTimer() {
  if (m_keyGuard) return;
  if (KeyDown(VK_MENU) && KeyDown(VK_F4)) {
    // Alt+F4 is read from the polled keys; in auto mode the result records a cancel.
    if (m_autoMode) m_result = kCalCancelled;
    // The calibration on trial is in the sensor already; closing without keeping it goes back to
    // the old one, as Esc does.
    if (m_stage == kStageTrying) RestoreSavedRecord();
    Finish();
    return;
  }
  if (!KeyDown(VK_RETURN)) {
    // The panel polls its own keys only while Enter is up.
    m_panel->PollKeys();
    return;
  }
  // Enter takes a point only while sampling, through the same AcceptPoint as a hold.
  if (m_stage == kStageSampling) SendMessage(WM_CAL_ACCEPT_POINT);
}

void CCalScreenDlg::OnPanelCommand(WPARAM command) {
  // Commands after Finish are dropped.
  if (m_finished) return;
  switch (command) {
    case CCalInstChildDlg::kCancel:
      if (m_autoMode) m_result = kCalCancelled;
      Finish();
      break;
    case CCalInstChildDlg::kUndo:
      if (m_stage == kStageSampling && m_takenCount > 0) UndoLastPoint();
      break;
    case CCalInstChildDlg::kApply:
      // Apply and both discards act only while a calibration is on trial.
      if (m_stage != kStageTrying) break;
      m_applied = 1;
      Finish();
      break;
    case CCalInstChildDlg::kRestart:
      Restart();
      break;
    case CCalInstChildDlg::kDiscardAndRestart:
      if (m_stage != kStageTrying) break;
      RestoreSavedRecord();
      Restart();
      break;
    case CCalInstChildDlg::kDiscardAndClose:
      if (m_stage != kStageTrying) break;
      RestoreSavedRecord();
      Finish();
      break;
    default:
      break;
  }
}

void CCalScreenDlg::UndoLastPoint() {
  // Called only with at least one point taken; the sampler's last accepted point goes too, so its
  // area can be touched again.
  m_taken.RemoveAt(m_taken.GetUpperBound());
  m_sampler->RemoveLastAccepted();
  m_takenCount = static_cast<int>(m_taken.GetSize());
  // After removal m_takenCount indexes the mark just undone, which is redrawn as pending and
  // becomes the target again.
  DrawMark(m_marks[m_takenCount], CCalTouchPointChildDlg::kMarkPending);
  ShowMarkToTake();
  SetKeyGuard();
}
