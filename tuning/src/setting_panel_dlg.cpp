#include "tuning/setting_panel_dlg.h"

#include "app/hub_messages.h"
#include "app/tool_window_place.h"
#include "device/dev_record.h"
#include "device/flash_op.h"
#include "device/touch_dev_base.h"
#include "win/message_box.h"
#include "win/time.h"
#include "win/window.h"

namespace {

constexpr UINT kMsgFlashWriteAsk = 900;
constexpr UINT kMsgFlashDone = 902;
constexpr UINT kMsgFlashFailed = 903;
// The flash status of a sensor that does not answer.

}  // namespace

POINT& CSettingPanelDlg::SavedPosition() {
  static POINT position{kNoSavedPos, kNoSavedPos};
  return position;
}

CSettingPanelDlg::CSettingPanelDlg(CTouchDevBase* device, CWnd* parent)
    : CDialog(kTemplateId, parent), m_pDev(device) {
  if (m_pDev) m_spec = DevRecord<DevRecordTable::kSensorSpec>(*m_pDev);
  namespace ids = res::setting_panel;
  MapCommand(ids::kPreciseCalibration, BN_CLICKED, [this] { OnBnClickedPreciseCalibration(); });
  MapCommand(ids::kBasicCalibration, BN_CLICKED, [this] { OnBnClickedBasicCalibration(); });
  MapCommand(ids::kWriteToFlash, BN_CLICKED, [this] { OnBnClickedWriteCalibrationToFlash(); });
}

CSettingPanelDlg::~CSettingPanelDlg() {
  m_screen.reset();
  RememberToolWindowPlace(*this, SavedPosition());
  DestroyWindow();
  Unsubscribe();
}

BOOL CSettingPanelDlg::Create(CWnd* parent) {
  return CDialog::Create(kTemplateId, parent);
}

BOOL CSettingPanelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PlaceWindow();
  Subscribe();
  return TRUE;
}

void CSettingPanelDlg::OnCancel() {
  PostToMain(WM_HUB_CLOSE_KIND, HUB_KIND_CALIBRATION_PANEL, 0);
}

void CSettingPanelDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  if (!IsFromDevice(m_pDev, record)) return;
  if (eventNumber != EBC_DEV_CLOSING && eventNumber != EBC_DEV_LOST) return;
  // The device is deleted soon, or no longer answers: a handler of this window still waiting in a
  // message box must not reach it again, and without it the panel has nothing left to do.
  m_pDev = nullptr;
  PostMessage(WM_CLOSE);
}

LRESULT CSettingPanelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CALPANEL_SCREEN_CLOSED) {
    OnScreenClosed();
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CSettingPanelDlg::OnBnClickedPreciseCalibration() {
  StartPreciseCalibration();
}

void CSettingPanelDlg::OnBnClickedBasicCalibration() {
  StartBasicCalibration();
}

void CSettingPanelDlg::StartCalibration(int kind) {
  if (m_screen || !m_pDev) return;
  m_pDev->SetWinUsbMode(1);
  m_pDev->SetCaptureMode(kCaptureLines, 1);
  m_screen.reset(new CCalScreenDlg(kind, m_pDev, this, WM_CALPANEL_SCREEN_CLOSED));
  m_screen->Create(nullptr);
  EnableWindow(FALSE);
}

void CSettingPanelDlg::OnScreenClosed() {
  // The screen has already kept or restored the sensor's calibration; its result is not needed.
  m_screen.reset();
  if (m_pDev) m_pDev->SetCaptureMode(kCaptureIdle, 1);
  EnableWindow(TRUE);
  SetActiveWindow();
}

void CSettingPanelDlg::OnBnClickedWriteCalibrationToFlash() {
  if (!m_pDev) return;
  if (AfxMessageBox(kMsgFlashWriteAsk, MB_YESNO | MB_ICONWARNING) != IDYES) return;
  // A sensor that went while the question was up got nothing: that is a failed write too.
  FlashStatus status = kFlashNoAnswer;
  if (m_pDev) {
    m_pDev->FlashCommand(FlashOp::Write(kFlashPageCalibration));
    Sleep(kFlashWaitMs);
    status = m_pDev->GetFlashStatus();
  }
  if (status != kFlashDone)
    AfxMessageBox(kMsgFlashFailed, MB_OK | MB_ICONERROR);
  else
    AfxMessageBox(kMsgFlashDone, MB_OK | MB_ICONINFORMATION);
}
