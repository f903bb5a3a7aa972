/*
 * A topmost instruction window showing text with an arrow, placed at the bottom-left or
 * bottom-right corner of a given screen rectangle. Create stores that rectangle, and OnInitDialog
 * sizes the window, loads both arrow bitmaps, sets the text font and hides the window.
 * ShowInstruction measures the text, lays out label and arrow for the requested side and moves the
 * window there; any other side hides it. OnCtlColor paints the dialog and label on white.
 */
#include "tuning/tune_wiz_scope_touch_inst_dlg.h"

#include <algorithm>

#include "app/control_font.h"
#include "res/scope_touch_inst_ids.h"
#include "res/wizard_bitmaps.h"
#include "win/window_dc.h"

namespace {

namespace id = res::scope_touch_inst;

constexpr int kTextPoints = 12;
constexpr int kMargin = 4;
// Added to the measured text width before it is capped at kTextWidth.
constexpr int kTextSlack = 50;
// The measuring box is 1000 pixels wide, so text wraps only beyond that width.
constexpr int kMeasureBox = 1000;

}  // namespace

CTuneWizScopeTouchInstDlg::CTuneWizScopeTouchInstDlg(CWnd* parent) : CDialog(id::kTemplate, parent) {
  m_whiteBrush.CreateSolidBrush(RGB(255, 255, 255));
}

CTuneWizScopeTouchInstDlg::~CTuneWizScopeTouchInstDlg() {
  // Destroys the window only if it was created.
  if (m_hWnd) DestroyWindow();
}

BOOL CTuneWizScopeTouchInstDlg::Create(const RECT& screen, CWnd* parent) {
  // Stored before the window exists; every later ShowInstruction places the window from it.
  m_screen = screen;
  return CDialog::Create(id::kTemplate, parent);
}

BOOL CTuneWizScopeTouchInstDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Sets size and topmost order only; SWP_NOMOVE keeps the position, which ShowInstruction sets
  // later.
  SetWindowPos(&CWnd::wndTopMost, 0, 0, kWindowWidth, kWindowHeight, SWP_NOMOVE | SWP_HIDEWINDOW);
  // Arrows sit 70 pixels above the window's bottom edge.
  const int arrowY = kWindowHeight - 70;
  m_leftArrow.SubclassDlgItem(id::kLeftArrow, this);
  m_leftArrow.LoadBitmaps(res::kBitmapArrowLeft);
  m_leftArrow.MoveWindow(5, arrowY, kArrowWidth, kArrowHeight);
  m_leftArrow.SizeToContent();
  m_rightArrow.SubclassDlgItem(id::kRightArrow, this);
  m_rightArrow.LoadBitmaps(res::kBitmapArrowRight);
  m_rightArrow.MoveWindow(kWindowWidth - 45, arrowY, kArrowWidth, kArrowHeight);
  m_rightArrow.SizeToContent();
  if (CWnd* text = GetDlgItem(id::kText)) SetControlPointSize(*text, m_textFont, kTextPoints, kTextPoints);
  // kHidden is neither kLeft nor kRight, so the window starts hidden.
  ShowInstruction(kHidden, nullptr);
  return TRUE;
}

int CTuneWizScopeTouchInstDlg::MeasureTextWidth(LPCWSTR text) {
  CWnd* label = GetDlgItem(id::kText);
  // Without the label, the full text width is used.
  if (!label) return kTextWidth;
  CClientDC dc(label);
  CFont* previous = dc.SelectObject(label->GetFont());
  RECT box{0, 0, kMeasureBox, kMeasureBox};
  // DT_CALCRECT only measures, in the label's own font selected above, so the measured width
  // matches what the label will show.
  dc.DrawText(text, &box, DT_CALCRECT | DT_WORDBREAK);
  if (previous) dc.SelectObject(previous);
  return box.right - box.left;
}

void CTuneWizScopeTouchInstDlg::ShowInstruction(int side, LPCWSTR text) {
  if (side != kLeft && side != kRight) {
    ShowWindow(SW_HIDE);
    return;
  }
  int textWidth = kTextWidth;
  // A measured 120 plus slack 50 gives 170, capped at kTextWidth.
  if (text) textWidth = std::min(kTextWidth, MeasureTextWidth(text) + kTextSlack);
  const int width = textWidth + kArrowWidth;
  CWnd* label = GetDlgItem(id::kText);
  if (label) label->SetWindowText(text ? text : u"");
  // The window sits kMargin above the bottom of the screen rectangle.
  const int y = m_screen.bottom - kWindowHeight - kMargin;
  int x;
  if (side == kLeft) {
    m_leftArrow.ShowWindow(SW_SHOW);
    m_rightArrow.ShowWindow(SW_HIDE);
    if (label) label->MoveWindow(50, kMargin, textWidth, kArrowHeight);
    x = m_screen.left + kMargin;
  } else {
    m_leftArrow.ShowWindow(SW_HIDE);
    m_rightArrow.ShowWindow(SW_SHOW);
    if (label) label->MoveWindow(5, kMargin, textWidth, kArrowHeight);
    // The right arrow moves to the right end of the narrowed window, the same 45 pixels in as in
    // OnInitDialog.
    m_rightArrow.MoveWindow(width - 45, kMargin, kArrowWidth, kArrowHeight);
    // Right-aligned, 5 pixels in from the screen's right edge.
    x = m_screen.right - width - 5;
  }
  SetWindowPos(nullptr, x, y, width, kWindowHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
}

HBRUSH CTuneWizScopeTouchInstDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // The transparent background lets the label's text draw straight on the white brush.
  if (ctlColor == CTLCOLOR_DLG || (wnd && wnd->GetDlgCtrlID() == id::kText)) {
    dc->SetBkMode(TRANSPARENT);
    return m_whiteBrush;
  }
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}
