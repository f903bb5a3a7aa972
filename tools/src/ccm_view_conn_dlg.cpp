/*
 * Runs the viewer's connection window. A one-shot timer after initialisation calls Connect, which
 * searches for a sensor, switches it to WinUSB streaming and, if that succeeds, may ask for a
 * serial number before posting the main window to open the all-lines test with the device.
 * Device-loss broadcasts come back as a posted WM_CCM_DISCONNECT. The viewer opening hides this
 * window, and its closing disconnects and shows the window again. Device-node changes let Connect
 * try again.
 */
#include "tools/ccm_view_conn_dlg.h"

#include "app/control_font.h"
#include "app/file_version_info.h"
#include "app/hub_messages.h"
#include "app/lumetra_app.h"
#include "app/refused_sensor_message.h"
#include "device/desktop_helpers.h"
#include "device/message_pump.h"
#include "device/touch_dev_base.h"
#include "tools/ccm_device_search.h"
#include "tools/ccm_viewer_settings.h"
#include "tools/ccm_viewer_shared.h"
#include "tools/serial_num_input_dlg.h"
#include "win/window.h"

namespace {

using namespace res::ccm_view_conn;

constexpr LPCWSTR kTitle = u"CCM Viewer";
constexpr LPCWSTR kDisconnected = u"Disconnected";
constexpr LPCWSTR kConnecting = u"Connecting ...";
constexpr LPCWSTR kConnected = u"Connected";
constexpr LPCWSTR kNoWinUsb = u"FAILED to connect a WinUSB device.";
constexpr COLORREF kStatusBackground = 0xFAB4AA;
constexpr COLORREF kStatusText = 0x78001E;
constexpr int kStatusPoints = 20;
constexpr int kMessagePoints = 11;
constexpr DWORD kBeforeStreamingMs = 150;
constexpr DWORD kAfterConnectMs = 100;

}  // namespace

CcmViewConnDlg::CcmViewConnDlg(CWnd* parent) : CDialog(IDD, parent), m_device(*this, *this, kDeleteMs) {
  MapCommand(kConnect, BN_CLICKED, [this] { Connect(); });
}

// The device is released while the window still exists, because ReleaseDevice kills the window's
// timer; broadcasts are unsubscribed last.
CcmViewConnDlg::~CcmViewConnDlg() {
  ReleaseDevice();
  DestroyWindow();
  Unsubscribe();
}

BOOL CcmViewConnDlg::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

void CcmViewConnDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kStatus, m_status);
}

BOOL CcmViewConnDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LayoutControls();
  // OnTimer kills this timer before connecting, so it fires only once.
  SetTimer(kConnectTimer, kConnectMs, nullptr);
  Subscribe();
  return TRUE;
}

void CcmViewConnDlg::LayoutControls() {
  CString caption;
  caption.Format(u"%s  ( %s )", kTitle, static_cast<LPCWSTR>(CFileVersionInfo().GetFileVersion()));
  SetWindowText(caption);
  // The client size is grown to the outer window size; SWP_NOMOVE keeps the window where it is.
  RECT outer{0, 0, kClientSize.cx, kClientSize.cy};
  AdjustWindowRectEx(&outer, GetStyle(), FALSE, GetExStyle());
  SetWindowPos(nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);

  m_status.MoveWindow(4, 4, 500, 60);
  m_status.SetFontSize(kStatusPoints);
  m_status.SetBkColor(kStatusBackground).SetTextColor(kStatusText);
  m_status.SetText(kDisconnected);
  if (CWnd* message = GetDlgItem(kMessage)) {
    message->MoveWindow(4, 68, 500, 50);
    SetControlPointSize(*message, m_messageFont, kMessagePoints, kMessagePoints);
  }
  if (CWnd* button = GetDlgItem(kConnect)) button->MoveWindow(414, 122, 90, 24);
  ShowConnectButton(false);
}

void CcmViewConnDlg::ShowConnectButton(bool show) {
  if (CWnd* button = GetDlgItem(kConnect)) button->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CcmViewConnDlg::ShowMessage(LPCWSTR text) {
  SetDlgItemText(kMessage, text);
}

void CcmViewConnDlg::Connect() {
  // Returns at once while a connection is in progress or a device is held, so a device-change
  // notice arriving during the pumped waits starts no second connect.
  if (m_device.IsConnecting() || m_device) return;
  m_device.BeginConnect();
  EnableWindow(FALSE);
  ShowMessage(u"");
  if (m_device.Connect(CcmDeviceSearch(kModelIds)).result == kOpenConnected) {
    BeginWaitCursor();
    m_status.SetText(kConnecting);
    WaitPumping(kBeforeStreamingMs);
    // A device gone during the pause counts as kOpenNoHid.
    const OpenResult streaming = m_device ? m_device->SetWinUsbMode(1) : kOpenNoHid;
    if (streaming != kOpenConnected) {
      // The streaming interface refused alone: the sensor and its fix follow.
      if (streaming == kOpenNoWinUsb)
        if (CWnd* message = GetDlgItem(kMessage)) ShowMessage(RefusedSensorMessage(*message, kNoWinUsb));
      m_status.SetText(kDisconnected);
      // Any streaming failure deletes the device at once and shows disconnected, but only
      // kOpenNoWinUsb puts a message up.
      m_device.DeleteNow();
    } else {
      m_device.MarkInService();
      // The serial-prompt flag is read again on each connection, so a changed setting applies from
      // the next one.
      ReadSerialNumberInputFlag(GetAppSettingsPath());
      OnConnected();
    }
    EndWaitCursor();
  } else {
    // A sensor the user may not open, with its fix.
    if (CWnd* message = GetDlgItem(kMessage)) ShowMessage(RefusedSensorMessage(*message));
  }
  EnableWindow(TRUE);
  // Without a device, a sensor that came and went meanwhile is looked for once more.
  m_device.EndConnect();
}

int CcmViewConnDlg::ReadSerialNumberInputFlag(LPCWSTR settingsPath) {
  return ReadCcmSerialPromptFlag(settingsPath, m_serialPrompt);
}

// The device is checked again after the pause because it can be lost meanwhile. The serial number
// is cleared before any prompt. OK stores the entered serial and continues. Cancel with the device
// still connected shows the Connect button and disconnects, while any other answer returns without
// opening the test, hiding the button only on a cancel.
void CcmViewConnDlg::OnConnected() {
  if (!m_device) return;
  m_status.SetText(kConnected);
  WaitPumping(kAfterConnectMs);
  if (!m_device) return;
  m_device.StartPolling();
  SetCcmSerialNumber(nullptr);
  if (m_serialPrompt) {
    CSerialNumInputDlg prompt(this);
    const INT_PTR answer = prompt.DoModal();
    if (answer == IDOK) {
      CString serial;
      prompt.GetSerialNumber(serial);
      SetCcmSerialNumber(serial);
    } else if (answer == IDCANCEL && prompt.IsDisconnected() == 0) {
      ShowConnectButton(true);
      Disconnect();
      return;
    } else {
      if (answer == IDCANCEL) ShowConnectButton(false);
      return;
    }
  }
  // A device that went while the prompt was open is not handed on.
  if (!m_device || m_device.IsClosing()) return;
  PostToMain(WM_HUB_OPEN_KIND, HUB_KIND_ALL_LINE_VIEW, reinterpret_cast<LPARAM>(m_device.get()));
}

void CcmViewConnDlg::Disconnect() {
  if (!m_device || m_device.IsClosing()) return;
  // Capture is set idle while the device is still open, before Close.
  m_device->SetCaptureMode(kCaptureIdle, 1);
  // Every window that borrows the device lets go of it; it goes 500 ms later.
  m_device.Close();
  m_status.SetText(kDisconnected);
  ShowMessage(u"");
}

void CcmViewConnDlg::ReleaseDevice() {
  KillTimer(kConnectTimer);
  // A test window still open must not reach the device after this.
  m_device.DeleteNow(true);
}

// Closing is requested from the main window rather than done here, and PreTranslateMessage
// swallows Escape so that the key does not reach this path.
void CcmViewConnDlg::OnCancel() {
  PostToMain(WM_HUB_CLOSE_KIND, HUB_KIND_CCM_VIEWER, 0);
}

BOOL CcmViewConnDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

LRESULT CcmViewConnDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // OnBroadcast posts this message, so the disconnect runs later from this window's queue rather
  // than inside the broadcast.
  if (message == WM_CCM_DISCONNECT) {
    Disconnect();
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CcmViewConnDlg::OnTimer(UINT_PTR id) {
  // Timers that m_device handles stop here.
  if (m_device.OnTimer(id)) return;
  switch (id) {
    case kConnectTimer:
      KillTimer(kConnectTimer);
      Connect();
      break;
    default:
      CDialog::OnTimer(id);
  }
}

BOOL CcmViewConnDlg::OnDeviceChange(UINT event, DWORD_PTR /*data*/) {
  // Connect is tried only when m_device reports that the change matters; TRUE is returned either
  // way.
  if (event == DBT_DEVNODES_CHANGED && m_device.OnDeviceChange()) Connect();
  return TRUE;
}

HBRUSH CcmViewConnDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

void CcmViewConnDlg::OnBroadcast(int eventNumber, BroadcastEvent* /*record*/) {
  switch (eventNumber) {
    case EBC_DEV_LOST:
      // Whichever device it was: a module tested here is gone.
      PostMessage(WM_CCM_DISCONNECT);
      break;
    case EBC_VIEWER_OPENED:
      ShowWindow(SW_HIDE);
      break;
    case EBC_VIEWER_CLOSED:
      Disconnect();
      // After an exit through the test window no Connect button is offered; otherwise it is
      // offered together with the last error text, if there is one.
      if (GetAllLineViewExitFlag()) {
        ShowConnectButton(false);
      } else {
        ShowConnectButton(true);
        const CString error = GetCcmLastErrorText();
        if (!error.IsEmpty()) ShowMessage(error);
      }
      ShowWindow(SW_SHOW);
      ForceForeground(m_hWnd);
      break;
    default:
      break;
  }
}
