// The wizard's UI states, its message box, the highlight frame, the waveform mode, and the frame
// every step handler runs in (busy, closing and the disabled window).
#include "device/message_pump.h"
#include "device/touch_dev_base.h"
#include "tuning/tuning_wiz_dlg.h"
#include "tuning/wizard_texts.h"

namespace {

namespace id = res::tuning_wiz;

// The buttons are listed in the order of the check marks: mark i belongs to the step of button i.
constexpr int kStepButtons[] = {id::kAdjustSignalLevel, id::kAdjustScope, id::kCalibrate, id::kWriteToFlash};
// Four thin windows are placed around the highlighted control, each kHighlightWidth pixels thick.
constexpr int kHighlightFrames[] = {id::kFrameLeft, id::kFrameRight, id::kFrameTop, id::kFrameBottom};
constexpr int kHighlightWidth = 3;
// Indexed by the message kind; ShowMessage uses index 0 for any kind outside 0 to 2.
constexpr COLORREF kMessageColours[] = {RGB(0, 0, 0), RGB(50, 20, 255), RGB(255, 0, 50)};
constexpr DWORD kCaptureSettleMs = 200;

}  // namespace

// Each state changes only the controls it names and leaves the rest as they are. The parameters
// control is hidden on every call.
void CTuningWizDlg::SetUiState(int state, LPCWSTR text, int kind) {
  ShowControl(id::kParameters, false, false);
  const auto enable = [this](int control, bool on) {
    if (CWnd* window = GetDlgItem(control)) window->EnableWindow(on ? TRUE : FALSE);
  };
  const auto showMark = [this](int index, bool show) {
    m_checkMarks[index].ShowWindow(show ? SW_SHOW : SW_HIDE);
  };
  switch (state) {
    case kStateDisconnected:
      ShowControl(id::kDeviceLine, false, true);
      ShowControl(id::kShadow, false, false);
      ShowControl(id::kCheck2D, false, false);
      for (int button : kStepButtons) enable(button, false);
      ShowControl(id::kDisconnect, false, false);
      // The Connect button comes back only after a disconnect the user asked for.
      ShowControl(id::kConnect, m_userDisconnected != 0, m_userDisconnected != 0);
      SetDlgItemText(id::kStatusLabel, WizardText(kTextDisconnected));
      ShowControl(id::kStatusLabel, true, true);
      if (text)
        ShowMessage(text, kind);
      else
        ClearMessage();
      HighlightControl(0);
      for (int i = 0; i < 4; ++i) showMark(i, false);
      break;
    case kStateConnecting:
      enable(id::kConnect, false);
      SetDlgItemText(id::kStatusLabel, WizardText(kTextConnecting));
      break;
    case kStateConnected:
      // Connecting clears m_closing and m_userDisconnected, so a later close or disconnect starts
      // afresh.
      m_userDisconnected = 0;
      m_closing = 0;
      if (m_device) {
        CString model, serial, line;
        m_device->GetModelString(model);
        m_device->GetHidSerial(serial);
        // Example: firmware major 1 and minor 5 print as Rel : 1.05. Vendor and product ids print
        // as four hex digits.
        line.Format(u"VID : %04X,  PID : %04X, Model : %s, Rel : %X.%02X, Serial : %s",
                    m_device->GetVendorId(), m_device->GetProductId(), model.GetString(),
                    m_device->GetFirmwareMajor(), m_device->GetFirmwareMinor(), serial.GetString());
        SetDlgItemText(id::kDeviceLine, line);
        ShowControl(id::kDeviceLine, true, true);
      }
      ShowControl(id::kShadow, true, true);
      ShowControl(id::kCheck2D, true, true);
      // Outside auto mode only the level button opens here; expert mode also opens the other three
      // step buttons.
      enable(id::kAdjustSignalLevel, !m_autoMode);
      if (m_expert)
        for (int button : {id::kAdjustScope, id::kCalibrate, id::kWriteToFlash}) enable(button, true);
      ShowControl(id::kStatusLabel, false, true);
      ShowControl(id::kConnect, false, false);
      ShowControl(id::kDisconnect, true, true);
      ClearMessage();
      break;
    // Each done state shows its mark and, outside auto mode, opens the next step's button.
    case kStateLevelDone:
      enable(id::kAdjustScope, !m_autoMode);
      showMark(0, true);
      break;
    case kStateScopeDone:
      if (!m_autoMode) enable(id::kCalibrate, true);
      showMark(1, true);
      break;
    case kStateCalibrated:
      showMark(2, true);
      if (!m_autoMode) enable(id::kWriteToFlash, true);
      break;
    case kStateFlashed:
      showMark(3, true);
      break;
    // A step run again takes back what it vouched for, and the flash no longer holds what the
    // sensor will have: the flash mark goes with the marks of the steps after it.
    case kStateLevelStarts:
      for (int i : {0, 1, 2, 3}) showMark(i, false);
      break;
    case kStateScopeStarts:
      for (int i : {1, 2, 3}) showMark(i, false);
      break;
    case kStateCalibrateStarts:
      for (int i : {2, 3}) showMark(i, false);
      break;
    default:
      break;
  }
}

// The colour is stored and the box is invalidated so it repaints in the new colour; a null text
// shows as empty.
void CTuningWizDlg::ShowMessage(LPCWSTR text, int kind) {
  m_messageColour = kMessageColours[kind >= 0 && kind <= 2 ? kind : 0];
  SetDlgItemText(id::kMessageBox, text ? text : u"");
  if (CWnd* message = GetDlgItem(id::kMessageBox)) message->Invalidate();
}

void CTuningWizDlg::ClearMessage() {
  ShowMessage(u"", kMessageBlack);
}

// Passing 0, or an id with no control, hides all four frame pieces.
void CTuningWizDlg::HighlightControl(int controlId) {
  CWnd* control = controlId ? GetDlgItem(controlId) : nullptr;
  if (!control) {
    for (int frame : kHighlightFrames) ShowControl(frame, false, true);
    return;
  }
  RECT r;
  control->GetWindowRect(&r);
  // GetWindowRect gives screen coordinates, and these are turned into the dialog client
  // coordinates the pieces are placed in.
  ScreenToClient(&r);
  const int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top, f = kHighlightWidth;
  // Each rect holds left, top, width and height, the order MoveWindow takes. With a control at
  // (100, 50) sized 80 x 20, the left piece sits at (97, 47) sized 3 x 26, the right at (180, 47),
  // the top at (100, 47) sized 80 x 3 and the bottom at (100, 70).
  const struct {
    int id;
    RECT rect;
  } frames[] = {
      {id::kFrameLeft, {x - f, y - f, f, h + 2 * f}},
      {id::kFrameRight, {x + w, y - f, f, h + 2 * f}},
      {id::kFrameTop, {x, y - f, w, f}},
      {id::kFrameBottom, {x, y + h, w, f}},
  };
  for (const auto& frame : frames) {
    if (CWnd* piece = GetDlgItem(frame.id)) {
      piece->MoveWindow(frame.rect.left, frame.rect.top, frame.rect.right, frame.rect.bottom);
      piece->ShowWindow(SW_SHOW);
    }
  }
}

// Switches every wave view between shadow and raw display. With updateCheck, the shadow check box
// is set to match through UpdateData(FALSE).
void CTuningWizDlg::ShowShadows(int on, int updateCheck) {
  for (auto& view : m_waveViews)
    if (view) view->SetWaveMode(on ? WAVE_MODE_SHADOW : WAVE_MODE_RAW);
  if (updateCheck) {
    m_shadowCheck = on ? 1 : 0;
    UpdateData(FALSE);
  }
}

bool CTuningWizDlg::CanStartStep() const {
  return !m_closing && m_device;
}

// SetUiState runs first so a start state clears its marks. The whole dialog is then disabled and
// marked busy for the length of the step.
void CTuningWizDlg::BeginStep(int state, int buttonId) {
  SetUiState(state);
  EnableWindow(FALSE);
  m_busy = 1;
  HighlightControl(buttonId);
}

void CTuningWizDlg::EndStep() {
  // A close that arrived during the step becomes a posted disconnect, which is handled once the
  // step has unwound.
  if (m_closing) PostMessage(WM_WIZ_DISCONNECT);
  m_busy = 0;
  EnableWindow(TRUE);
  HighlightControl(0);
}

// Returns false when the dialog began closing during the wait, so callers stop the step.
bool CTuningWizDlg::WaitChecked(DWORD ms) {
  WaitPumping(ms);
  return !m_closing;
}

// The settle wait's result is not returned; callers check m_closing afterwards.
void CTuningWizDlg::EnsureCameraLines() {
  if (m_device->GetCaptureMode() == kCaptureLines) return;
  m_device->SetCaptureMode(kCaptureLines, 1);
  WaitChecked(kCaptureSettleMs);
}
