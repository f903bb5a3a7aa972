/*
 * The monitor window connects and disconnects the sensor, logs what happens, and asks the hub to
 * open or close tool windows by posting messages that carry the device pointer. After start two
 * one-shot timers bring it forward and run a connect that also opens the sensor adjust window. A
 * lost device posts WM_MONITOR_DISCONNECT, which takes the disconnect button's path.
 */
#include "app/lumetra_dlg.h"

#include "app/about_dlg.h"
#include "app/hub_messages.h"
#include "app/lumetra_app.h"
#include "device/touch_dev_base.h"
#include "variant/build_variant.h"
#include "win/window_dc.h"

using namespace res::lumetra;

namespace {

constexpr UINT kAppIcon = 128;
constexpr UINT kTextAbout = 101;
constexpr UINT kTextDisconnected = 111;
constexpr POINT kWindowPosition = {7, 7};

}  // namespace

// m_device gets this window twice, kDeleteMs and a callback pair; the second callback logs the
// disconnected text and re-enables the window that OnBnClickedDisconnect disabled.
CLumetraDlg::CLumetraDlg(CWnd* parent)
    : CDialog(kTemplateId, parent), m_device(*this, *this, kDeleteMs, {nullptr, [this] {
                                                                         CString text;
                                                                         text.LoadString(kTextDisconnected);
                                                                         AddLog(text);
                                                                         EnableWindow(TRUE);
                                                                       }}) {
  m_hIcon = LoadIcon(nullptr, MAKEINTRESOURCEW(kAppIcon));
  if (CLumetraApp* app = GetLumetraApp()) app->m_pLogWnd = this;
  MapCommand(kButtonConnect, BN_CLICKED, [this] { OnConnect(); });
  MapCommand(kButtonDisconnect, BN_CLICKED, [this] { OnBnClickedDisconnect(); });
  MapCommand(kButtonSensorAdjust, BN_CLICKED, [this] { OnSensorAdjust(); });
  MapCommand(kButtonCalibration, BN_CLICKED, [this] { OnCalibration(); });
  MapCommand(kButtonFactorySettings, BN_CLICKED, [this] { OnFactorySettings(); });
  MapCommand(kButtonClearView, BN_CLICKED, [this] { m_log.ResetContent(); });
  MapCommand(kButtonEnd, BN_CLICKED, [this] { OnCancel(); });
  MapCommand(kCheckAutoExitOff, BN_CLICKED, [this] { UpdateData(TRUE); });
  MapCommand(kButtonDebug2, BN_CLICKED, [this] { OnSerialDebug(); });
}

CLumetraDlg::~CLumetraDlg() {
  // The app's log pointer is cleared only if it still names this window; the device is deleted at
  // once, before the window and the broadcast subscription go.
  if (CLumetraApp* app = GetLumetraApp(); app && app->m_pLogWnd == this) app->m_pLogWnd = nullptr;
  m_device.DeleteNow();
  DestroyWindow();
  Unsubscribe();
  if (m_hIcon) DestroyIcon(m_hIcon);
}

BOOL CLumetraDlg::Create(CWnd* parent) {
  return CDialog::Create(kTemplateId, parent);
}

void CLumetraDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kLogList, m_log);
  DDX_Check(dx, kCheckAutoExitOff, m_autoExitOff);
}

void CLumetraDlg::AddLog(LPCWSTR text) {
  // Lines logged before the list exists or after it is destroyed are dropped.
  if (m_log.GetSafeHwnd()) m_log.AddString(text);
}

BOOL CLumetraDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CMenu* systemMenu = GetSystemMenu(FALSE)) {
    CString about;
    about.LoadString(kTextAbout);
    // The About entry and its separator are added only when the string resource loads.
    if (!about.IsEmpty()) {
      systemMenu->AppendMenu(MF_SEPARATOR);
      systemMenu->AppendMenu(MF_STRING, kAboutCommand, about);
    }
  }
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  LayoutControls();
  Subscribe();
  // Both timers fire once, since OnTimer kills each before acting.
  SetTimer(kForegroundTimer, kForegroundMs, nullptr);
  SetTimer(kConnectTimer, kConnectMs, nullptr);
  return TRUE;
}

void CLumetraDlg::LayoutControls() {
  // These four controls are always hidden; the check box still exchanges its value through
  // DoDataExchange.
  for (int id : {kCheckAutoExitOff, kButtonDebug1, kButtonDebug2, kButtonDebug3})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  if (kHideCalibrationButtons) {
    for (int id : {kButtonCalibration, kButtonFactorySettings}) {
      if (CWnd* control = GetDlgItem(id)) {
        control->ShowWindow(SW_HIDE);
        control->EnableWindow(FALSE);
      }
    }
  }
  SetWindowPos(nullptr, kWindowPosition.x, kWindowPosition.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CLumetraDlg::OnTimer(UINT_PTR id) {
  // Timer ids the device holder claims go no further.
  if (m_device.OnTimer(id)) return;
  switch (id) {
    case kForegroundTimer:
      KillTimer(kForegroundTimer);
      SetForegroundWindow();
      break;
    case kConnectTimer:
      KillTimer(kConnectTimer);
      ConnectSensor(1);
      break;
    default:
      CDialog::OnTimer(id);
  }
}

void CLumetraDlg::OnConnect() {
  // Depending on the build variant, every click opens the adjust window after connecting, or only
  // a click with Shift held; GetAsyncKeyState's high bit makes its value negative.
  if (kConnectAlwaysOpensAdjust) {
    ConnectSensor(1);
  } else {
    ConnectSensor(GetAsyncKeyState(VK_SHIFT) < 0 ? 1 : 0);
  }
}

void CLumetraDlg::OnBnClickedDisconnect() {
  if (!m_device) return;
  EnableWindow(FALSE);
  // Every window that borrows the device closes itself; the device goes 300 ms later, when the
  // window is enabled again.
  m_device.Close();
}

void CLumetraDlg::OnSensorAdjust() {
  if (!m_device) return;
  // Adjust and the calibration panel exclude each other: each button first asks the hub to close
  // the other, and posted messages arrive in order.
  PostToMain(WM_HUB_CLOSE_KIND, HUB_KIND_CALIBRATION_PANEL, 0);
  PostToMain(WM_HUB_OPEN_SENSOR_ADJUST, reinterpret_cast<WPARAM>(m_device.get()), 0);
}

void CLumetraDlg::OnCalibration() {
  if (!m_device) return;
  PostToMain(WM_HUB_CLOSE_SENSOR_ADJUST, 0, 0);
  PostToMain(WM_HUB_OPEN_KIND, HUB_KIND_CALIBRATION_PANEL, reinterpret_cast<LPARAM>(m_device.get()));
}

void CLumetraDlg::OnFactorySettings() {
  if (!m_device) return;
  PostToMain(WM_HUB_OPEN_KIND, HUB_KIND_FACTORY_SETTINGS, reinterpret_cast<LPARAM>(m_device.get()));
}

void CLumetraDlg::OnSerialDebug() {
  if (!m_device) return;
  char serial[12] = {};
  m_device->ReadSerialNumber(serial);
  int status = 0;
  m_device->ReadSerialStatus(serial, status);
  // The sub-command is sent only when the status read back is non-zero.
  if (status) m_device->SendSerialSubCommand();
}

void CLumetraDlg::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  // Minimised: the icon centred in the client area.
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  // A 32-pixel icon in a 100-pixel client area starts at (100 - 32 + 1) / 2 = 34.
  const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  dc.DrawIcon(x, y, m_hIcon);
}

void CLumetraDlg::OnCancel() {
  // Cancel, from the End button or the dialog's own cancel, does not close this window itself; the
  // hub closes every tool window and then ends.
  PostToMain(WM_HUB_CLOSE_ALL, 0, 0);
}

void CLumetraDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // The low four bits of a system command are used by the system, so they are masked off before
  // comparing.
  if ((id & 0xFFF0) == kAboutCommand) {
    CAboutDlg about;
    about.DoModal();
  } else {
    CDialog::OnSysCommand(id, lParam);
  }
}

LRESULT CLumetraDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MONITOR_DISCONNECT) OnBnClickedDisconnect();
  return CDialog::WindowProc(message, wParam, lParam);
}

void CLumetraDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  // Only the loss of this window's own device counts, and only while the auto-exit-off box is
  // unchecked; posting lets the broadcast finish before disconnecting.
  if (eventNumber == EBC_DEV_LOST && IsFromDevice(m_device.get(), record) && m_autoExitOff == 0)
    PostMessage(WM_MONITOR_DISCONNECT);
}
