// The result dialog of an AutoMode run: its texts by result type, its size and colours, and how
// it ends.
#include "tuning/tuning_wiz_result_dlg.h"

#include <algorithm>

#include "tuning/wizard_texts.h"
#include "win/controls.h"
#include "win/window.h"

namespace {

namespace id = res::tuning_result;

// Client width: the 600-wide controls at x 4 leave 4 on each side.
constexpr int kClientWidth = 608;
// A pass ends just below Close: 152 + 80, with 4 to spare.
constexpr int kPassHeight = 236;
// Without detail the dialog ends where Close or the detail box would begin.
constexpr int kShortHeight = 152;
// Room for the 200-high detail box at 152, plus 4.
constexpr int kDetailHeight = 356;
constexpr int kWordPoints = 40;

// Pass, reject and cancel each get their own colour; any other type shows white.
COLORREF WordBackground(int type) {
  switch (type) {
    case CTuningWizResultDlg::kPass:
      return RGB(153, 153, 255);
    case CTuningWizResultDlg::kReject:
      return RGB(255, 80, 80);
    case CTuningWizResultDlg::kCancel:
      return RGB(192, 192, 192);
    default:
      return RGB(255, 255, 255);
  }
}

}  // namespace

// Starts with the pass texts; SetResult and SetDetail take effect only when called before the
// dialog opens, since the layout reads them once in OnInitDialog.
CTuningWizResultDlg::CTuningWizResultDlg(CWnd* parent)
    : CDialog(IDD, parent),
      m_resultWord(WizardText(kTextPass)),
      m_instruction(WizardText(kTextPassInstruction)) {
  m_whiteBrush.CreateSolidBrush(RGB(255, 255, 255));
  MapCommand(id::kClose, BN_CLICKED, [this] { OnBnClickedClose(); });
}

// Undoes the Subscribe made in OnInitDialog, after the window is gone.
CTuningWizResultDlg::~CTuningWizResultDlg() {
  DestroyWindow();
  Unsubscribe();
}

// Cancel shares the reject instruction; an unknown type empties the instruction but keeps the
// previous word. A non-null text replaces the word for every type.
void CTuningWizResultDlg::SetResult(int type, LPCWSTR text) {
  m_resultType = type;
  switch (type) {
    case kPass:
      m_instruction = WizardText(kTextPassInstruction);
      m_resultWord = WizardText(kTextPass);
      break;
    case kReject:
      m_instruction = WizardText(kTextRejectInstruction);
      m_resultWord = WizardText(kTextReject);
      break;
    case kCancel:
      m_instruction = WizardText(kTextRejectInstruction);
      m_resultWord = WizardText(kTextCancel);
      break;
    default:
      m_instruction.Empty();
      break;
  }
  if (text) m_resultWord = text;
}

// A null detail becomes empty, which keeps the detail box hidden.
void CTuningWizResultDlg::SetDetail(LPCWSTR text) {
  m_detail = text ? text : u"";
}

void CTuningWizResultDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, id::kResultWord, m_bigLabel);
}

BOOL CTuningWizResultDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LayoutControls();
  Subscribe();
  // Returning TRUE lets the dialog give its default focus.
  if (m_resultType == kPass) return TRUE;  // the focus on "Close"
  // Nothing to press: the keys go to the dialog itself, which takes none of them.
  SetFocus();
  return FALSE;
}

void CTuningWizResultDlg::LayoutControls() {
  const bool pass = m_resultType == kPass;
  // A pass never shows detail, even with detail text set.
  const bool detail = !pass && !m_detail.IsEmpty();
  const int height = pass ? kPassHeight : (detail ? kDetailHeight : kShortHeight);
  RECT outer{0, 0, kClientWidth, height};
  CalcWindowRect(&outer);
  const int ww = outer.right - outer.left;
  const int wh = outer.bottom - outer.top;
  RECT desktop;
  CWnd::GetDesktopWindow()->GetWindowRect(&desktop);
  // Centred on the desktop, clamped at its top left.
  const int x = desktop.left + std::max(0, static_cast<int>(desktop.right - desktop.left - ww) / 2);
  const int y = desktop.top + std::max(0, static_cast<int>(desktop.bottom - desktop.top - wh) / 2);
  SetWindowPos(&CWnd::wndTop, x, y, ww, wh, SWP_SHOWWINDOW);

  m_bigLabel.MoveWindow(4, 4, 600, 100);
  m_bigLabel.SetFontSize(kWordPoints);
  m_bigLabel.SetBkColor(WordBackground(m_resultType));
  m_bigLabel.SetText(m_resultWord);
  if (CWnd* instruction = GetDlgItem(id::kInstruction)) {
    instruction->MoveWindow(4, 108, 600, 40);
    instruction->SetWindowText(m_instruction);
  }
  // Centred: (608 - 240) / 2 = 184.
  if (CWnd* close = GetDlgItem(id::kClose)) close->MoveWindow(184, 152, 240, 80);
  // Only a pass offers a button; other results have none.
  ShowControl(id::kClose, pass);
  // The detail box and Close share the area from 152 down; only one of them is shown.
  if (CWnd* box = GetDlgItem(id::kDetail)) {
    box->MoveWindow(4, 152, 600, 200);
    box->SetWindowText(detail ? m_detail : CString());
  }
  ShowControl(id::kDetail, detail);
}

void CTuningWizResultDlg::ShowControl(int control, bool show) {
  CWnd* window = GetDlgItem(control);
  if (!window) return;
  window->ShowWindow(show ? SW_SHOW : SW_HIDE);
  // A hidden button keeps the focus it may have had: disabled, Enter cannot press it.
  window->EnableWindow(show ? TRUE : FALSE);
}

// Every ending reports IDOK, so the caller cannot tell from the return value how the dialog was
// closed.
void CTuningWizResultDlg::OnCancel() {
  EndDialog(IDOK);
}

void CTuningWizResultDlg::OnBnClickedClose() {
  OnCancel();
}

BOOL CTuningWizResultDlg::PreTranslateMessage(MSG* msg) {
  // Neither Escape nor Alt+F4 ends a result: a REJECT stays until the sensor is unplugged.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return FALSE;
  // Alt+F4 is swallowed before it becomes a close command; Escape above returns FALSE before the
  // base class, which would otherwise turn it into a cancel.
  if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

HBRUSH CTuningWizResultDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // The dialog background and the instruction's transparent text both sit on white.
  if (ctlColor == CTLCOLOR_DLG) return m_whiteBrush;
  if (wnd && wnd->GetDlgCtrlID() == id::kInstruction) {
    dc->SetBkMode(TRANSPARENT);
    return m_whiteBrush;
  }
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

// Whichever sensor goes, the run is over.
void CTuningWizResultDlg::OnBroadcast(int eventNumber, BroadcastEvent*) {
  // Posted rather than sent, so the close is handled after the broadcast returns; the window check
  // skips a dialog that is not open.
  if (eventNumber == EBC_DEV_LOST && m_hWnd) PostMessage(WM_CLOSE);
}
