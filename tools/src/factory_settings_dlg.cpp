/*
 * Edits and writes the sensor's serial number, and writes its factory flash page, from a tool
 * dialog. OnInitDialog reads the serial from the device into the edit box. The write-serial button
 * checks the text, asks for confirmation, hands the digits to the device and flashes the serial
 * page, then reports the result. OnBroadcast clears the device pointer when that device closes or
 * is lost, so every handler checks it, including after message boxes, which run the message loop.
 * The window's place is kept in one static point that all instances share across openings.
 */
#include "tools/factory_settings_dlg.h"

#include <string>

#include "app/device_call_hold.h"
#include "app/hub_messages.h"
#include "app/tool_window_place.h"
#include "device/flash_op.h"
#include "device/touch_dev_base.h"
#include "win/message_box.h"
#include "win/window.h"

using namespace res::factory_settings;

namespace {

constexpr UINT kMsgBadSerial = 200;
constexpr UINT kMsgWriteSerialAsk = 201;
constexpr UINT kMsgFlashDone = 902;
constexpr UINT kMsgSerialFlashFailed = 904;

// Accepts 1 to kSerialDigits characters, each from '0' to '9': "0042" passes, while "" and "12a"
// fail.
bool IsSerialText(const CString& text) {
  const int length = text.GetLength();
  if (length < 1 || length > CFactorySettingsDlg::kSerialDigits) return false;
  for (int k = 0; k < length; ++k) {
    if (text[k] < u'0' || text[k] > u'9') return false;
  }
  return true;
}

}  // namespace

// Function-local static, so every instance reads and writes the same point; it holds kNoSavedPos
// in both fields until a dialog has closed.
POINT& CFactorySettingsDlg::SavedPosition() {
  static POINT position{kNoSavedPos, kNoSavedPos};
  return position;
}

CFactorySettingsDlg::CFactorySettingsDlg(CTouchDevBase* device, CWnd* parent)
    : CDialog(IDD, parent), m_device(device) {
  // m_spec is a copy, so it stays usable after m_device is cleared.
  if (m_device) m_spec = *m_device->GetSpec();
  MapCommand(kWriteSerial, BN_CLICKED, [this] { OnBnClickedWriteSerialNumber(); });
  MapCommand(kWriteFactoryFlash, BN_CLICKED, [this] { OnBnClickedWriteFactoryFlash(); });
}

CFactorySettingsDlg::~CFactorySettingsDlg() {
  // Runs first, while the window still exists, so the next opening comes back to this place.
  RememberPosition();
  DestroyWindow();
  Unsubscribe();
}

BOOL CFactorySettingsDlg::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

void CFactorySettingsDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kSerialEdit, m_serialText);
  DDV_MaxChars(dx, m_serialText, kSerialDigits);
}

BOOL CFactorySettingsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  Subscribe();
  PlaceWindow();
  char digits[kSerialDigits] = {};
  if (m_device) m_device->ReadSerialNumber(digits);
  std::u16string text;
  // Each zero byte left by the read shows as '0', so the edit always gets exactly kSerialDigits
  // characters; a read of '1','2' followed by zero bytes shows as 12 padded with zeros.
  for (const char digit : digits) text.push_back(static_cast<char16_t>(digit ? digit : '0'));
  m_serialText = text.c_str();
  UpdateData(FALSE);
  return TRUE;
}

void CFactorySettingsDlg::PlaceWindow() {
  PlaceToolWindow(*this, SavedPosition());
  m_serialEdit.Attach(kSerialEdit, this);
}

void CFactorySettingsDlg::RememberPosition() {
  RememberToolWindowPlace(*this, SavedPosition());
}

void CFactorySettingsDlg::OnBnClickedWriteSerialNumber() {
  UpdateData(TRUE);
  if (!IsSerialText(m_serialText)) {
    AfxMessageBox(kMsgBadSerial, MB_OK | MB_ICONERROR);
    return;
  }
  if (AfxMessageBox(kMsgWriteSerialAsk, MB_YESNO | MB_ICONINFORMATION) != IDYES) return;
  if (!m_device) return;  // the sensor went while the question was up
  char digits[kSerialDigits] = {};
  const int length = m_serialText.GetLength();
  // Entries past the text's length stay zero; the length itself goes to the device with the
  // digits.
  for (int k = 0; k < length; ++k) digits[k] = static_cast<char>(m_serialText[k]);
  m_device->WriteSerialNumber(digits, length, 0);
  // The serial page is flashed only after the digits are handed over; any result other than
  // kFlashDone is reported as a failure.
  if (m_device->FlashWrite(FlashOp::Write(kFlashPageSerial), TRUE) != kFlashDone)
    AfxMessageBox(kMsgSerialFlashFailed, MB_OK | MB_ICONERROR);
  else
    AfxMessageBox(kMsgFlashDone, MB_OK | MB_ICONINFORMATION);
}

void CFactorySettingsDlg::OnBnClickedWriteFactoryFlash() {
  if (!m_device) return;
  // The write asks and reports in message boxes of its own: the device must outlive them.
  const CDeviceCallHold hold;
  m_device->FlashWrite(FlashOp::Write(kFlashPageFactory), FALSE);
}

// Closing is left to the main window, reached by a posted message that names this tool's kind,
// rather than ending the dialog here.
void CFactorySettingsDlg::OnCancel() {
  PostToMain(WM_HUB_CLOSE_KIND, HUB_KIND_FACTORY_SETTINGS, 0);
}

void CFactorySettingsDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  if (!IsFromDevice(m_device, record)) return;
  // The owner deletes a closing or lost device soon, maybe while a message box here waits.
  if (eventNumber == EBC_DEV_CLOSING || eventNumber == EBC_DEV_LOST) m_device = nullptr;
  // A lost device leaves the dialog open; its buttons then return without acting.
  if (eventNumber == EBC_DEV_CLOSING) PostMessage(WM_CLOSE);
}
