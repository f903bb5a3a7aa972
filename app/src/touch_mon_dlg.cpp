/*
 * Sensor-adjust dialog for one touch device. The constructor maps each button to a lambda. Most of
 * these lambdas post a request for another view to the main window with the device pointer as
 * argument, or call device functions while a CDeviceCallHold is alive. After OnInitDialog
 * subscribes, OnBroadcast shows the first touch coordinate on each touch event. When the device
 * closes, OnBroadcast clears m_pDev and closes the window, so handlers test m_pDev again after
 * anything that can wait, such as a message box or a modal dialog. Closing posts close requests
 * for the child views, sets the device back to idle capture and stores the window's corner where
 * SavedPosition reads it.
 */
#include "app/touch_mon_dlg.h"

#include "app/device_call_hold.h"
#include "app/hub_messages.h"
#include "app/light_line_progress_runner.h"
#include "app/lumetra_app.h"
#include "device/dev_record.h"
#include "device/touch_dev_base.h"
#include "variant/build_variant.h"
#include "win/message_box.h"

using namespace res::touch_mon;

namespace {

constexpr UINT kTextNoWinUsb = 125;
constexpr UINT kMsgFlashWriteAsk = 900;
constexpr UINT kMsgFlashDone = 902;
constexpr UINT kMsgFlashFailed = 903;

// The hidden flash rows: the button of each page and the page or operation it runs. The fourth
// button of each row has no action.
struct FlashButton {
  int id;
  int arg;
};
constexpr FlashButton kFlashWriteButtons[] = {
    {kFlashWrite1, 0}, {kFlashWrite2, 1}, {kFlashWrite3, 2}, {kFlashWrite5, 3}};
constexpr FlashButton kFlashLoadButtons[] = {
    {kFlashLoad1, 5}, {kFlashLoad2, 6}, {kFlashLoad3, 7}, {kFlashLoad5, 8}};
constexpr FlashButton kFlashClearButtons[] = {
    {kFlashClear1, 9}, {kFlashClear2, 10}, {kFlashClear3, 11}, {kFlashClear5, 12}};

// Starts as kNoSavedPos in both coordinates, which LayoutControls replaces with the default
// position. CloseChildWindows overwrites it, so the value carries over from one dialog instance to
// the next.
POINT gSavedPosition = {CTouchMonDlg::kNoSavedPos, CTouchMonDlg::kNoSavedPos};

}  // namespace

CTouchMonDlg::CTouchMonDlg(CTouchDevBase* device, CWnd* parent)
    : CDialog(kTemplateId, parent), m_pDev(device) {
  // The sensor descriptor is read once here; later code, such as the camera loop in
  // OnLoadFromFile, uses m_spec rather than the device.
  if (m_pDev) m_spec = DevRecord<DevRecordTable::kSensorSpec>(*m_pDev);
  MapHubRequests();
  MapDebugButtons();
  MapCommand(kButtonLayout, BN_CLICKED, [this] { ToggleLayout(); });
  MapCommand(kButtonLightLine, BN_CLICKED, [this] { OnLightLineDetection(); });
  MapCommand(kButtonSampling, BN_CLICKED, [this] { OnSampling(); });
  MapCommand(kButtonWriteFlash, BN_CLICKED, [this] { OnWriteToFlash(); });
  // The hold spans the device's own save dialog.
  MapCommand(kButtonSaveFile, BN_CLICKED, [this] {
    if (!m_pDev) return;
    const CDeviceCallHold hold;
    m_pDev->SaveParamFileDlg();
  });
  MapCommand(kButtonLoadFile, BN_CLICKED, [this] { OnLoadFromFile(); });
}

CTouchMonDlg::~CTouchMonDlg() {
  // CloseChildWindows runs before DestroyWindow, so GetSafeHwnd still finds the window and its
  // position is saved.
  CloseChildWindows();
  DestroyWindow();
  Unsubscribe();
}

POINT CTouchMonDlg::SavedPosition() {
  return gSavedPosition;
}

BOOL CTouchMonDlg::Create(CWnd* parent, BOOL autoOpenViews) {
  // Stored as 0 or 1 and consumed once by OnInitDialog, which starts the auto-open timer and
  // resets the flag.
  m_autoOpen = autoOpenViews ? 1 : 0;
  return CDialog::Create(kTemplateId, parent);
}

void CTouchMonDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kTouchText, m_touchText);
  // DDX_Radio maps the radio group that starts at kRadioSingle to a zero-based index in
  // m_fingerMode.
  DDX_Radio(dx, kRadioSingle, m_fingerMode);
  DDX_Check(dx, kCheckTracking, m_tracking);
  DDX_Check(dx, kCheckSendInput, m_mouseOutput);
}

void CTouchMonDlg::MapHubRequests() {
  // m_pDev is read at click time, so after OnBroadcast clears it the posted WPARAM is 0 rather
  // than a stale pointer.
  const auto device = [this] { return reinterpret_cast<WPARAM>(m_pDev); };
  MapCommand(kButtonWaveforms, BN_CLICKED, [device] { PostToMain(WM_HUB_OPEN_WAVE_VIEW, device(), 0); });
  MapCommand(kButtonParameters, BN_CLICKED, [device] { PostToMain(WM_HUB_OPEN_PARAMETERS, device(), 0); });
  MapCommand(kButtonXyPlot, BN_CLICKED, [device] {
    // This switch chooses between the quad-demo kind, with the device in LPARAM, and the plain XY
    // plot, with the device in WPARAM.
    if (kXyPlotOpensQuadView)
      PostToMain(WM_HUB_OPEN_KIND, HUB_KIND_QUAD_DEMO, static_cast<LPARAM>(device()));
    else
      PostToMain(WM_HUB_OPEN_XY_PLOT, device(), 0);
  });
  MapCommand(kButtonAdjustDebug, BN_CLICKED, [device] { PostToMain(WM_HUB_OPEN_ADJUST_DEBUG, device(), 0); });
  MapCommand(kButtonCalcDebug, BN_CLICKED, [device] { PostToMain(WM_HUB_OPEN_CALC_DEBUG, device(), 0); });
  MapCommand(kButtonCalibration, BN_CLICKED, [this] { OnSensorCalibration(); });
}

void CTouchMonDlg::MapDebugButtons() {
  // Radio and tracking clicks only copy the control values into their members.
  MapCommandRange(kRadioSingle, kRadioTriple, BN_CLICKED, [this](UINT) { UpdateData(TRUE); });
  MapCommand(kCheckTracking, BN_CLICKED, [this] { UpdateData(TRUE); });
  MapCommand(kCheckSendInput, BN_CLICKED, [this] { OnSendInput(); });
  MapCommand(kButtonRefInit, BN_CLICKED, [this] {
    if (m_pDev) m_pDev->ResetReference();
  });
  // The device functions of the flash rows ask and report in message boxes of their own.
  for (const FlashButton& button : kFlashWriteButtons) {
    // Each lambda captures its row's number by value.
    MapCommand(button.id, BN_CLICKED, [this, page = button.arg] {
      if (!m_pDev) return;
      const CDeviceCallHold hold;
      // Unlike OnWriteToFlash, which passes 1, these buttons pass 0 as the second argument and
      // ignore the returned status.
      m_pDev->FlashWrite(page, 0);
    });
  }
  for (const FlashButton& button : kFlashLoadButtons) {
    MapCommand(button.id, BN_CLICKED, [this, op = button.arg] {
      if (!m_pDev) return;
      const CDeviceCallHold hold;
      m_pDev->LoadFlashPageConfirmed(op);
    });
  }
  for (const FlashButton& button : kFlashClearButtons) {
    MapCommand(button.id, BN_CLICKED, [this, op = button.arg] {
      if (!m_pDev) return;
      const CDeviceCallHold hold;
      m_pDev->ClearFlashPageConfirmed(op);
    });
  }
}

BOOL CTouchMonDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Subscribed before anything can wait in a message box, so that a device closed meanwhile is
  // forgotten before this window touches it again.
  Subscribe();
  // When switching to mode 1 reports kOpenNoWinUsb, the text is logged and shown; initialisation
  // goes on either way.
  if (m_pDev && m_pDev->SetWinUsbMode(1) == kOpenNoWinUsb) {
    CString text;
    text.LoadString(kTextNoWinUsb);
    AppLog(text);
    AfxMessageBox(text, MB_OK);
  }
  LayoutControls();
  // Capture switches to lines mode here and back to idle in CloseChildWindows.
  if (m_pDev) m_pDev->SetCaptureMode(kCaptureLines, 1);
  if (m_autoOpen) {
    SetTimer(kAutoOpenTimer, kAutoOpenMs, nullptr);
    m_autoOpen = 0;
  }
  EnableToolTips(TRUE);
  // A negative result means the high bit is set, i.e. Shift is held at this moment; both views
  // then open as if clicked.
  if (GetAsyncKeyState(VK_SHIFT) < 0) {
    ClickButton(kButtonWaveforms);
    ClickButton(kButtonParameters);
  }
  if (kAutoOpenWaveView) ClickButton(kButtonWaveforms);
  return TRUE;
}

void CTouchMonDlg::ClickButton(int id) {
  // BM_CLICK is posted, not sent, so the mapped handlers run after OnInitDialog returns, in the
  // order the clicks were queued.
  if (CWnd* button = GetDlgItem(id)) button->PostMessage(BM_CLICK);
}

void CTouchMonDlg::OnTimer(UINT_PTR id) {
  if (id != kAutoOpenTimer) {
    CDialog::OnTimer(id);
    return;
  }
  KillTimer(kAutoOpenTimer);
  // The waveform window, the parameter window, and the waveform window brought to the front.
  ClickButton(kButtonWaveforms);
  ClickButton(kButtonParameters);
  ClickButton(kButtonWaveforms);
}

void CTouchMonDlg::OnCancel() {
  // The window does not end itself here; it only posts a close request to the main window.
  PostToMain(WM_HUB_CLOSE_SENSOR_ADJUST, 0, 0);
}

void CTouchMonDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  // Events that IsFromDevice does not match to m_pDev are ignored.
  if (!IsFromDevice(m_pDev, record)) return;
  if (eventNumber == EBC_DEV_CLOSING) {
    // The monitor window deletes the device shortly (it goes back to capture mode 0 as it
    // closes); a handler of this window still waiting in a message box must not reach it.
    m_pDev = nullptr;
    // WM_CLOSE is posted, so the window closes after this broadcast handler has returned.
    PostMessage(WM_CLOSE);
  } else if (eventNumber == EBC_TOUCH_DATA) {
    // Only the first coordinate entry is shown.
    const TouchCoord& touch = m_pDev->GetCalcResult()->coord[0];
    CString text;
    text.Format(u"xc = %6d,  yc = %6d,  wdl = %4d,  wdr = %4d", touch.xc, touch.yc, touch.wdl, touch.wdr);
    m_touchText.SetWindowText(text);
  }
}

void CTouchMonDlg::CloseChildWindows() {
  // Close requests go out for all six child view kinds, whether or not they are open.
  for (UINT message : {WM_HUB_CLOSE_2D_IMAGE, WM_HUB_CLOSE_WAVE_VIEW, WM_HUB_CLOSE_PARAMETERS,
                       WM_HUB_CLOSE_ADJUST_DEBUG, WM_HUB_CLOSE_XY_PLOT, WM_HUB_CLOSE_ADJUST_DEBUG2})
    PostToMain(message, 0, 0);
  if (m_pDev) m_pDev->SetCaptureMode(kCaptureIdle, 1);
  if (GetSafeHwnd()) {
    RECT rect;
    GetWindowRect(&rect);
    gSavedPosition = {rect.left, rect.top};
  }
  // Destroys any sampling dialog that is still open.
  m_sampling.reset();
}

void CTouchMonDlg::OnSensorCalibration() {
  if (!m_pDev) return;
  // The waveform, parameter and XY views are closed before the calibration panel opens for this
  // device.
  for (int kind : {HUB_KIND_WAVE_VIEW, HUB_KIND_WAVE_VIEW_Q, HUB_KIND_PARAMETERS, HUB_KIND_XY_PLOT})
    PostToMain(WM_HUB_CLOSE_KIND, static_cast<WPARAM>(kind), 0);
  PostToMain(WM_HUB_OPEN_KIND, HUB_KIND_CALIBRATION_PANEL, reinterpret_cast<LPARAM>(m_pDev));
}

void CTouchMonDlg::OnSampling() {
  if (!kSamplingEnabled) return;
  // Only one sampling dialog exists at a time; a second click brings the open one to the front.
  if (m_sampling) {
    m_sampling->BringWindowToTop();
    return;
  }
  m_sampling.reset(new CDataSamplingDlg(m_pDev, this, WM_SENSORADJ_SAMPLING_CLOSED));
  m_sampling->Create(this);
  // This dialog stays disabled until the sampling dialog posts WM_SENSORADJ_SAMPLING_CLOSED, which
  // WindowProc handles.
  EnableWindow(FALSE);
}

void CTouchMonDlg::OnSamplingClosed() {
  m_sampling.reset();
  EnableWindow(TRUE);
  // The dialog is enabled before it is activated again.
  SetActiveWindow();
}

LRESULT CTouchMonDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SENSORADJ_SAMPLING_CLOSED) {
    OnSamplingClosed();
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CTouchMonDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
  // Any notification other than TTN_NEEDTEXTW goes to the base class.
  if (!info || info->hdr.code != TTN_NEEDTEXTW) return CDialog::OnNotify(wParam, lParam, result);
  // Every tooltip text request is answered with empty text, through both the pointer and the
  // buffer.
  info->lpszText = nullptr;
  info->szText[0] = u'\0';
  *result = 0;
  return TRUE;
}

void CTouchMonDlg::OnSendInput() {
  UpdateData(TRUE);
  if (m_pDev) m_pDev->SetMouseOutput(m_mouseOutput);
}

void CTouchMonDlg::OnLightLineDetection() {
  PostToMain(WM_HUB_CLOSE_WAVE_VIEW, 0, 0);
  PostToMain(WM_HUB_CLOSE_2D_IMAGE, 0, 0);
  PostToMain(WM_HUB_CLOSE_PARAMETERS, 0, 0);
  if (!m_pDev) return;
  // The current capture mode is remembered so it can be restored after detection.
  const int captureMode = m_pDev->GetCaptureMode();
  RunLightLineProgress(m_pDev, this);
  // A device disconnected while the progress ran is gone by now.
  if (!m_pDev) return;
  m_pDev->SetCaptureMode(captureMode, 1);
  m_pDev->ResetReference();
}

void CTouchMonDlg::OnWriteToFlash() {
  if (!m_pDev) return;
  // Nothing is written unless the user answers Yes.
  if (AfxMessageBox(kMsgFlashWriteAsk, MB_YESNO | MB_ICONWARNING) != IDYES) return;
  if (!m_pDev) return;  // disconnected while asking
  // Page 0 is written first, and page 1 only if page 0 reports kFlashDone; one failure message
  // covers either step failing.
  FlashStatus result = m_pDev->FlashWrite(0, 1);
  if (result == kFlashDone) result = m_pDev->FlashWrite(1, 1);
  if (result != kFlashDone)
    AfxMessageBox(kMsgFlashFailed, MB_OK | MB_ICONERROR);
  else
    AfxMessageBox(kMsgFlashDone, MB_OK | MB_ICONINFORMATION);
}

void CTouchMonDlg::OnLoadFromFile() {
  if (!m_pDev) return;
  {
    // The hold is scoped to the file dialog alone and is released before the broadcasts.
    const CDeviceCallHold hold;
    m_pDev->LoadParamFileDlg();
  }
  if (!m_pDev) return;  // disconnected while the dialog was up
  // One EBC_PARAMS_UPDATED is thrown per camera in the descriptor: a cameraCount of 2 throws for
  // cameras 0 and 1, and 0 throws nothing.
  for (int camera = 0; camera < m_spec.cameraCount; ++camera) {
    BroadcastEvent record;
    record.device = m_pDev;
    record.camera = camera;
    Throw(EBC_PARAMS_UPDATED, &record);
  }
}
