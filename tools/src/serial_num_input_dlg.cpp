/*
 * A modal prompt for a device serial number that accepts digits only. It is kept topmost and
 * brought to the foreground, and it ignores Alt key combinations. Enter accepts the text only when
 * its length lies between m_minLength and m_maxLength and every character is a digit. A
 * device-lost broadcast cancels the prompt and sets m_disconnected.
 */
#include "tools/serial_num_input_dlg.h"

#include "app/control_font.h"
#include "device/desktop_helpers.h"
#include "win/window.h"

using namespace res::serial_num_input;

namespace {

constexpr int kClientWidth = 510;
constexpr int kClientHeight = 160;
constexpr int kLeft = 40;
constexpr int kTop = 80;
constexpr int kControlX = 5;
constexpr int kControlWidth = 500;
constexpr int kLineHeight = 30;
constexpr int kEditHeight = 50;
constexpr int kFirstInstructionPoints = 12;
constexpr int kSecondInstructionPoints = 10;

// An empty string passes; OnOK's length check rejects it as long as m_minLength is above 0.
bool IsDigitsOnly(const CString& text) {
  for (int k = 0; k < text.GetLength(); ++k) {
    if (text[k] < u'0' || text[k] > u'9') return false;
  }
  return true;
}

}  // namespace

CSerialNumInputDlg::CSerialNumInputDlg(CWnd* parent)
    : CDialog(IDD, parent),
      m_caption(u"Serial number"),
      m_firstInstruction(u"Input serial number and press ENTER key."),
      m_secondInstruction(u"ESC key will close the dialog and disconnect.") {}

CSerialNumInputDlg::~CSerialNumInputDlg() {
  Unsubscribe();
}

void CSerialNumInputDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kEdit, m_edit);
  DDX_Control(dx, kFirstInstruction, m_firstText);
  DDX_Control(dx, kSecondInstruction, m_secondText);
  DDX_Control(dx, kMessageLine, m_messageText);
  DDX_Text(dx, kEdit, m_editText);
}

// Alt combinations (Alt+F4 above all) must not close the prompt behind the operator's back.
BOOL CSerialNumInputDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_SYSKEYDOWN) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

BOOL CSerialNumInputDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LayoutControls();
  Subscribe();
  return TRUE;
}

void CSerialNumInputDlg::LayoutControls() {
  // The 510x160 client area is grown to the window size for the dialog's styles before placing it
  // at (40, 80).
  RECT outer{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&outer, GetStyle(), FALSE, GetExStyle());
  SetWindowPos(&wndTopMost, kLeft, kTop, outer.right - outer.left, outer.bottom - outer.top, SWP_SHOWWINDOW);

  m_firstText.MoveWindow(kControlX, 4, kControlWidth, kLineHeight);
  m_firstText.SetFontSize(kFirstInstructionPoints);
  m_firstText.SetText(m_firstInstruction);
  m_edit.MoveWindow(kControlX, 38, kControlWidth, kEditHeight);
  m_messageText.MoveWindow(kControlX, 92, kControlWidth, kLineHeight);
  m_messageText.SetText(u"");
  m_secondText.MoveWindow(kControlX, 126, kControlWidth, kLineHeight);
  m_secondText.SetFontSize(kSecondInstructionPoints);
  m_secondText.SetText(m_secondInstruction);

  SetWindowText(m_caption);
  // The edit refuses typing past m_maxLength characters.
  m_edit.SetLimitText(static_cast<UINT>(m_maxLength));
  SetControlPointSize(m_edit, m_editFont, m_editFontSize, m_editFontSize);
  ForceForeground(GetSafeHwnd());
}

void CSerialNumInputDlg::OnOK() {
  m_edit.GetWindowText(m_editText);
  const int length = m_editText.GetLength();
  // Rejected input leaves the dialog open with no message: "12a4" fails the digit test, and a
  // string shorter than m_minLength fails the length test.
  if (length < m_minLength || length > m_maxLength || !IsDigitsOnly(m_editText)) return;
  m_serialNumber = m_editText;
  EndDialog(IDOK);
}

void CSerialNumInputDlg::OnCancel() {
  EndDialog(IDCANCEL);
}

// The prompt belongs to no single device: whichever module goes, the connect sequence is over.
void CSerialNumInputDlg::OnBroadcast(int eventNumber, BroadcastEvent* /*record*/) {
  if (eventNumber != EBC_DEV_LOST) return;
  // m_disconnected marks the cancel as caused by a lost device, not by Escape.
  m_disconnected = 1;
  OnCancel();
}
