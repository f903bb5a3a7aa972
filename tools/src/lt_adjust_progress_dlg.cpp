/*
 * Runs the device's light-line initialisation as a modal dialog with a progress bar. OnInitDialog
 * may reset each camera's vpos and shifts, switches the LED on and capture to idle, and starts the
 * initialisation and a poll timer. Each poll either finishes on a connected answer, reading the
 * light lines back, or steps the bar and stops once the bar is full or after kOtherAnswersLimit
 * answers that are neither connected nor not-done. Both endings post WM_LTINIT_FINISHED, which
 * shows the outcome and the close button and starts a timer that closes the dialog. EndDialog
 * hands m_status to RunLtAdjustProgress's caller.
 */
#include "tools/lt_adjust_progress_dlg.h"

#include <memory>

#include "device/dev_record.h"
#include "device/touch_dev_base.h"

using namespace res::lt_adjust_progress;

namespace {

constexpr UINT kTextRunning = 190;
constexpr UINT kTextCompleted = 191;
constexpr UINT kTextNoAnswer = 192;
constexpr UINT kTextNotInTime = 193;
// Polls whose answer is neither connected nor not-done are counted; the third one ends the run.
constexpr int kOtherAnswersLimit = 3;

}  // namespace

CLtAdjustProgressDlg::CLtAdjustProgressDlg(CTouchDevBase* device, CWnd* parent)
    : CDialog(kTemplateId, parent), m_pDev(device) {
  MapCommand(kCloseButton, BN_CLICKED, [this] { OnBnClickedClose(); });
}

CLtAdjustProgressDlg::~CLtAdjustProgressDlg() {
  Unsubscribe();
}

void CLtAdjustProgressDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kBar, m_bar);
}

BOOL CLtAdjustProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The close button stays hidden and disabled until an outcome is shown.
  if (CWnd* close = GetDlgItem(kCloseButton)) {
    close->ShowWindow(SW_HIDE);
    close->EnableWindow(FALSE);
  }
  m_bar.SetBkColor(RGB(224, 230, 255));
  m_bar.SetBarColor(RGB(112, 0, 194));
  // The bar moves one step per unanswered poll, so m_steps such polls fill it.
  m_bar.SetRange(0, static_cast<short>(m_steps));
  m_bar.SetStep(1);
  m_bar.SetPos(0);
  ApplyInitialVpos();
  if (m_pDev) {
    m_pDev->SetLedOn(1);
    m_pDev->SetCaptureMode(kCaptureIdle, 1);
  }
  m_done = 0;
  if (m_pDev) m_pDev->StartLightLineInit();
  CString text;
  text.LoadString(kTextRunning);
  SetDlgItemText(kStatusText, text);
  m_otherAnswers = 0;
  SetTimer(kPollTimer, kPollMs, nullptr);
  // Subscribed last, once the device pointer's setup calls are done.
  Subscribe();
  return TRUE;
}

void CLtAdjustProgressDlg::ApplyInitialVpos() {
  if (m_initialVpos == kKeepVpos || !m_pDev) return;
  const int rows = m_pDev->GetSpec()->imageRows;
  int vpos = m_initialVpos;
  // A vpos outside 1..imageRows falls back to a tenth of the rows: with 480 rows it becomes 48.
  if (vpos <= 0 || vpos > rows) vpos = static_cast<int>(0.1 * rows);
  for (int camera = 0; camera < m_pDev->GetCameraCount(); ++camera) {
    const auto* capture = &DevRecord<DevRecordTable::kCameraCapture0>(*m_pDev, camera);
    PeakRecord record = capture->peak;
    record.vpos = static_cast<std::int16_t>(vpos);
    // Each camera keeps its present peak record except vpos, set above, and the four shifts, which
    // are zeroed.
    record.shift0 = record.shift1 = record.shift2 = record.shift3 = 0;
    m_pDev->SetPeakRecord(camera, record, 1);
  }
}

void CLtAdjustProgressDlg::OnTimer(UINT_PTR id) {
  if (id == kPollTimer) {
    PollInitialisation();
  } else if (id == kCloseTimer) {
    // Killed first, so the close runs only once.
    KillTimer(kCloseTimer);
    OnBnClickedClose();
  }
}

void CLtAdjustProgressDlg::PollInitialisation() {
  bool stopped = false;
  if (!m_done) {
    // A device that went away answers nothing.
    m_status = m_pDev ? m_pDev->CheckLightLineInit() : kOpenNoAnswer;
    if (m_status == kOpenConnected) {
      m_done = 1;
    } else {
      m_bar.StepIt();
      // With m_steps of 30, the thirtieth unanswered poll brings the bar to 30 and ends the run;
      // the last status then picks the outcome text.
      if (m_bar.GetPos() >= m_steps) {
        stopped = true;
      } else if (m_status != kOpenInitNotDone && ++m_otherAnswers >= kOtherAnswersLimit) {
        stopped = true;
      }
    }
  }
  if (stopped) {
    KillTimer(kPollTimer);
    PostMessage(WM_LTINIT_FINISHED);
  }
  if (m_done) {
    KillTimer(kPollTimer);
    // The bar jumps to full on success, however few steps it had taken.
    m_bar.SetPos(m_steps);
    PostMessage(WM_LTINIT_FINISHED);
    ReadBackLightLines();
  }
}

void CLtAdjustProgressDlg::ReadBackLightLines() {
  if (!m_pDev) return;
  int changed = 0;
  // A failed read-back throws nothing: the views keep what they show.
  if (!m_pDev->ReadLightLines(&changed) || !changed) return;
  // One EBC_PARAMS_UPDATED per camera tells each page showing that camera to reload.
  CTouchDevBase* device = m_pDev;
  for (int camera = 0; camera < device->GetCameraCount(); ++camera) {
    BroadcastEvent record;
    record.device = device;
    record.camera = camera;
    Throw(EBC_PARAMS_UPDATED, &record);
  }
}

LRESULT CLtAdjustProgressDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LTINIT_FINISHED) {
    // Connected gives the completed text, not-done gives the not-in-time text, and any other
    // status gives the no-answer text.
    UINT textId = kTextNoAnswer;
    if (m_status == kOpenConnected) textId = kTextCompleted;
    if (m_status == kOpenInitNotDone) textId = kTextNotInTime;
    CString text;
    text.LoadString(textId);
    SetDlgItemText(kStatusText, text);
    if (CWnd* close = GetDlgItem(kCloseButton)) {
      close->ShowWindow(SW_SHOW);
      close->EnableWindow(TRUE);
    }
    // The outcome stays up for kOutcomeShownMs, then OnTimer closes the dialog unless the button
    // is pressed first.
    SetTimer(kCloseTimer, kOutcomeShownMs, nullptr);
    return 0;
  }
  if (message == WM_LTINIT_CLOSE) {
    OnBnClickedClose();
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CLtAdjustProgressDlg::PreTranslateMessage(MSG* msg) {
  // The run must not be cut short from the keyboard (Escape, Enter, Alt+F4).
  if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CLtAdjustProgressDlg::OnCancel() {
  OnBnClickedClose();
}

void CLtAdjustProgressDlg::OnBnClickedClose() {
  KillTimer(kPollTimer);
  KillTimer(kCloseTimer);
  // m_status becomes DoModal's return value.
  EndDialog(m_status);
}

void CLtAdjustProgressDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  if (!IsFromDevice(m_pDev, record)) return;
  if (eventNumber == EBC_DEV_CLOSING || eventNumber == EBC_DEV_LOST) {
    // The monitor window deletes a closing device shortly; nothing here may reach it afterwards.
    m_pDev = nullptr;
    // The close is posted rather than done here, so it runs after the broadcast has returned.
    PostMessage(WM_LTINIT_CLOSE);
  }
}

OpenResult RunLtAdjustProgress(CTouchDevBase* device, CWnd* parent) {
  // The dialog object is destroyed when this function returns.
  const auto dialog = std::make_unique<CLtAdjustProgressDlg>(device, parent);
  return static_cast<OpenResult>(dialog->DoModal());
}
