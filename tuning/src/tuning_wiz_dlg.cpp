// The wizard window itself: construction with the [MANAGE] settings, initialisation, messages,
// events, timers, colours and its end.
#include "tuning/tuning_wiz_dlg.h"

#include "app/hub_messages.h"
#include "app/lumetra_app.h"
#include "device/touch_dev_base.h"
#include "tuning/wizard_texts.h"
#include "variant/build_variant.h"

namespace {

namespace id = res::tuning_wiz;

constexpr UINT kAppIcon = 128;
constexpr UINT kDeviceNodesChanged = 7;  // DBT_DEVNODES_CHANGED

// These colours become brushes in CreateBrushes. Of the two title-bar colours, m_autoMode picks
// one.
constexpr COLORREF kStatusLabel = RGB(135, 169, 224);
constexpr COLORREF kHighlight = RGB(102, 235, 200);
constexpr COLORREF kKioskBand = RGB(220, 227, 248);
constexpr COLORREF kKioskLightBorder = RGB(239, 242, 252);
constexpr COLORREF kKioskDarkBorder = RGB(164, 189, 232);
constexpr COLORREF kTitleBarAuto = RGB(59, 211, 206);
constexpr COLORREF kTitleBar = RGB(71, 132, 255);

}  // namespace

// The device owner gets this window twice, the deletion delay and two callbacks: one frees every
// borrower of the device, the other puts the UI in the disconnected state.
CTuningWizDlg::CTuningWizDlg(CWnd* parent)
    : CDialog(IDD, parent),
      m_device(*this, *this, kDeleteMs,
               // Nothing that borrows the device may outlive it, whatever ran since the disconnect.
               {[this] { DeleteBorrowers(); }, [this] { SetUiState(kStateDisconnected); }}) {
  m_hIcon = LoadIcon(nullptr, MAKEINTRESOURCEW(kAppIcon));
  ResetAdjustSettings();
  LoadWizardTexts();
  ReadManageSettings(GetAppSettingsPath());

  // Auto mode reuses these same click handlers through the messages WindowProc dispatches.
  MapCommand(id::kConnect, BN_CLICKED, [this] { OnBnClickedConnect(); });
  MapCommand(id::kDisconnect, BN_CLICKED, [this] { OnBnClickedDisconnect(); });
  MapCommand(id::kAdjustSignalLevel, BN_CLICKED, [this] { OnBnClickedAdjustSignalLevel(); });
  MapCommand(id::kAdjustScope, BN_CLICKED, [this] { OnBnClickedAdjustScope(); });
  MapCommand(id::kCalibrate, BN_CLICKED, [this] { OnBnClickedCalibrate(); });
  MapCommand(id::kWriteToFlash, BN_CLICKED, [this] { OnBnClickedWriteToFlash(); });
  MapCommand(id::kParameters, BN_CLICKED, [this] { OnBnClickedParameters(); });
  MapCommand(id::kShadow, BN_CLICKED, [this] { OnBnClickedShadow(); });
  MapCommand(id::kCheck2D, BN_CLICKED, [this] { OnBnClicked2D(); });
  MapCommand(id::kClose, BN_CLICKED, [this] { OnBnClickedClose(); });
}

CTuningWizDlg::~CTuningWizDlg() {
  // Covers the device owner's poll and delete timers as well as the wizard's own two; KillTimer
  // runs only while the window exists.
  for (UINT timer : {CDeviceOwner::kPollTimer, CDeviceOwner::kDeleteTimer, kConnectTimer, kCaptureWatchTimer})
    if (m_hWnd) KillTimer(timer);
  // The device is put idle before the views and buffers that read its lines are freed.
  if (m_device) m_device->SetCaptureMode(kCaptureIdle, 1);
  for (auto& view : m_waveViews) view.reset();
  FreeImageBuffers();
  // The screen turns the device's mouse output off as it goes: it goes first.
  m_calScreen.reset();
  m_resultDlg.reset();
  // Deleted only after every borrower above (views, buffers, calibration screen, result dialog)
  // has gone.
  m_device.DeleteNow();
  m_frameStatics.clear();
  DestroyWindow();
  Unsubscribe();
  // The icon is released last, once the window that used it is destroyed.
  if (m_hIcon) DestroyIcon(m_hIcon);
}

BOOL CTuningWizDlg::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

void CTuningWizDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // UpdateData(TRUE) copies both check boxes into these members; UpdateData(FALSE) writes the
  // members back.
  DDX_Check(dx, id::kShadow, m_shadowCheck);
  DDX_Check(dx, id::kCheck2D, m_check2D);
}

BOOL CTuningWizDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // A negative value means Shift is held, which turns kiosk mode off for this run.
  if (GetAsyncKeyState(VK_SHIFT) < 0) m_kiosk = 0;
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  LayoutControls();
  SetUiState(kStateDisconnected);

  // Builds the start message. Example: type 2 with m_columnOrder 0 gives "CalibrationType = 2"
  // then "CalibrationDirection = 1"; the direction line is added only for types 1 to 3.
  CString start, line;
  if (kWizardStatusShowsCalibration) {
    line.Format(u"%s = %d\r\n", u"CalibrationType", m_calibrationType);
    start += line;
    if (m_calibrationType >= 1 && m_calibrationType <= 3) {
      line.Format(u"%s = %d\n", u"CalibrationDirection", m_columnOrder ? 0 : 1);
      start += line;
    }
  }
  if (m_autoMode) {
    line.Format(u"%s = 1\n", u"AutoMode");
    start += line;
  }
  ShowMessage(start, kMessageBlack);

  // The connect timer kills itself when it fires, so the first connect runs once; the capture
  // watch repeats.
  SetTimer(kConnectTimer, kConnectMs, nullptr);
  SetTimer(kCaptureWatchTimer, kCaptureWatchMs, nullptr);
  Subscribe();
  return TRUE;
}

// Closing is requested through the main window with the wizard's kind, not by ending the dialog
// here.
void CTuningWizDlg::OnCancel() {
  PostToMain(WM_HUB_CLOSE_KIND, HUB_KIND_TUNING_WIZARD, 0);
}

void CTuningWizDlg::OnBnClickedClose() {
  OnCancel();
}

BOOL CTuningWizDlg::PreTranslateMessage(MSG* msg) {
  // Escape neither cancels nor closes the wizard: it skips the dialog keys.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return FALSE;
  return CDialog::PreTranslateMessage(msg);
}

// The wizard's own posted messages go to their handlers; the auto-step ones call the same handlers
// as the buttons.
LRESULT CTuningWizDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_WIZ_CONNECTED:
      OnConnected();
      return 0;
    case WM_WIZ_DISCONNECT:
      Disconnect();
      return 0;
    case WM_WIZ_CALIBRATION_END:
      OnCalibrationEnd();
      return 0;
    case WM_WIZ_AUTO_LEVEL:
      OnBnClickedAdjustSignalLevel();
      return 0;
    case WM_WIZ_AUTO_SCOPE:
      OnBnClickedAdjustScope();
      return 0;
    case WM_WIZ_AUTO_CALIBRATE:
      OnBnClickedCalibrate();
      return 0;
    case WM_WIZ_AUTO_FLASH:
      OnBnClickedWriteToFlash();
      return 0;
    case WM_WIZ_SHOW_RESULT:
      OnShowResult();
      return 0;
    default:
      return CDialog::WindowProc(message, wParam, lParam);
  }
}

void CTuningWizDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  if (eventNumber == EBC_DEV_LOST) {
    // Any device: a running step sees the flag after its next wait and disconnects itself.
    m_closing = 1;
    if (!m_busy) PostMessage(WM_WIZ_DISCONNECT);
    return;
  }
  // Everything but a lost device counts only when it comes from this wizard's device.
  if (!m_device || !IsFromDevice(m_device.get(), record)) return;
  // A new frame is flagged by camera 0's 2D/1D lines.
  if (eventNumber == EBC_DEV_GOT_2D1D_LINES && record->camera == 0) {
    m_newFrame = 1;
  } else if (eventNumber == EBC_DEV_GOT_SINGLE_LINE && m_collecting && record->camera >= 0 &&
             record->camera < CameraCount()) {
    // Single lines are stored only while collecting and only for a camera below CameraCount, which
    // is 0 without a device.
    CollectImageLine(record->camera, static_cast<const BYTE*>(record->data), record->line);
  }
}

void CTuningWizDlg::OnTimer(UINT_PTR timer) {
  // The device owner consumes its own timers first; CDialog::OnTimer runs for every timer either
  // way.
  if (!m_device.OnTimer(timer)) {
    switch (timer) {
      case kConnectTimer:
        KillTimer(kConnectTimer);
        Connect();
        break;
      case kCaptureWatchTimer:
        // Brings the 2D check box back in line when the capture mode changed without it; the
        // shadow box stays disabled in 2D.
        if (m_device && (m_device->Is2DMode() ? 1 : 0) != m_check2D) {
          m_check2D = m_device->Is2DMode() ? 1 : 0;
          UpdateData(FALSE);
          if (CWnd* shadow = GetDlgItem(id::kShadow)) shadow->EnableWindow(!m_check2D);
        }
        break;
      default:
        break;
    }
  }
  CDialog::OnTimer(timer);
}

BOOL CTuningWizDlg::OnDeviceChange(UINT event, DWORD_PTR) {
  // Connects only on a device-node change the device owner accepts.
  if (event == kDeviceNodesChanged && m_device.OnDeviceChange()) Connect();
  return TRUE;
}

void CTuningWizDlg::OnBnClickedConnect() {
  Connect();
}

void CTuningWizDlg::OnBnClickedDisconnect() {
  // AutoAdvance reads this flag and stops the auto chain.
  m_userDisconnected = 1;
  Disconnect();
}

void CTuningWizDlg::OnBnClickedShadow() {
  // Reads the check box before it is used.
  UpdateData(TRUE);
  ShowShadows(m_shadowCheck, 0);
}

void CTuningWizDlg::OnBnClicked2D() {
  UpdateData(TRUE);
  // Checked selects the 2D window capture, unchecked the line capture.
  if (m_device) m_device->SetCaptureMode(m_check2D ? kCapture2DWindow : kCaptureLines, 1);
  if (CWnd* shadow = GetDlgItem(id::kShadow)) shadow->EnableWindow(!m_check2D);
}

HBRUSH CTuningWizDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_DLG) return m_whiteBrush;
  const int control = wnd ? wnd->GetDlgCtrlID() : 0;
  HBRUSH brush = nullptr;
  switch (control) {
    case id::kShadow:
    case id::kCheck2D:
    case id::kDeviceLine:
      brush = m_whiteBrush;
      break;
    case id::kStatusLabel:
      brush = m_statusBrush;
      break;
    case id::kMessageBox:
      // The read-only box's own face, with the text in the message's colour.
      dc->SetTextColor(m_messageColour);
      brush = CDialog::OnCtlColor(dc, wnd, ctlColor);
      // Falls back to the system's 3D face brush when the base class gives none.
      if (!brush) brush = GetSysColorBrush(COLOR_3DFACE);
      break;
    case id::kTitleBar:
      dc->SetTextColor(RGB(255, 255, 255));
      brush = m_titleBrush;
      break;
    case id::kFrameRight:
    case id::kFrameTop:
    case id::kFrameLeft:
    case id::kFrameBottom:
      brush = m_highlightBrush;
      break;
    case id::kBorderLeft:
    case id::kBorderTop:
      brush = m_lightBorderBrush;
      break;
    case id::kBorderRight:
    case id::kBorderBottom:
      brush = m_darkBorderBrush;
      break;
    case id::kBandLeft:
    case id::kBandRight:
    case id::kBandTop:
    case id::kBandBottom:
      brush = m_bandBrush;
      break;
    default:
      // Unlisted controls keep the base colours, without the transparent background.
      return CDialog::OnCtlColor(dc, wnd, ctlColor);
  }
  // Makes control text draw over the chosen brush instead of an opaque fill.
  dc->SetBkMode(TRANSPARENT);
  return brush;
}

void CTuningWizDlg::CreateBrushes() {
  m_whiteBrush.CreateSolidBrush(RGB(255, 255, 255));
  m_statusBrush.CreateSolidBrush(kStatusLabel);
  m_highlightBrush.CreateSolidBrush(kHighlight);
  m_bandBrush.CreateSolidBrush(kKioskBand);
  m_lightBorderBrush.CreateSolidBrush(kKioskLightBorder);
  m_darkBorderBrush.CreateSolidBrush(kKioskDarkBorder);
  // The title colour depends on m_autoMode, so this must run after m_autoMode is set.
  m_titleBrush.CreateSolidBrush(m_autoMode ? kTitleBarAuto : kTitleBar);
}

CWaveViewSetChildDlg* CTuningWizDlg::WaveView(int camera) const {
  // Any camera outside 0..3 gives null.
  return camera >= 0 && camera < 4 ? m_waveViews[camera].get() : nullptr;
}

int CTuningWizDlg::CameraCount() const {
  // Without a device this is 0, so OnBroadcast rejects every single line.
  return m_device ? m_spec.cameraCount : 0;
}

int CTuningWizDlg::PixelsPerLine() const {
  // Unlike CameraCount, this does not check for a device and returns the spec last read.
  return m_spec.pixelsPerLine;
}
