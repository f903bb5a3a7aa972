/*
 * Shows a panel of per-level pixel counts for an image of fixed size, with one row dialog per
 * level and a header row. The panel creates the rows top-down, the header first and then the
 * levels from the brightest down. UpdateHistogram bins each byte by its top four bits and gives
 * each row its count and percentage. Checking a row's box posts WM_CCM_HIGHLIGHT_LEVEL with that
 * level to the image window, and a row whose count falls to zero unchecks itself and posts the
 * highlight off.
 */
#include "tools/ccm_histogram_child_dlg.h"

#include "win/window.h"

using namespace res::ccm_histogram_row;

namespace {

constexpr COLORREF kPanelBackground = 0xE0A987;
constexpr COLORREF kEvenRowBackground = 0xFAEBE6;
constexpr COLORREF kOddRowBackground = 0xFFFFFF;
constexpr int kRowLeft = 4;
constexpr int kRowTop = 4;
constexpr int kPanelMargin = 8;

}  // namespace

// kCcmLevelColours needs an entry for every index, the header's included. Even-indexed rows get
// the even background and odd ones white.
CcmHistGramElement::CcmHistGramElement(int index, CWnd* imageWindow, CWnd* parent)
    : CDialog(IDD, parent),
      m_index(index),
      m_swatchColour(kCcmLevelColours[index]),
      m_rowColour(index % 2 ? kOddRowBackground : kEvenRowBackground),
      m_imageWindow(imageWindow) {
  MapCommand(kHighlight, BN_CLICKED, [this] { OnBnClickedHighlight(); });
}

CcmHistGramElement::~CcmHistGramElement() {
  DestroyWindow();
}

// The position is stored before CDialog::Create because LayoutControls, run from OnInitDialog,
// places the window there.
BOOL CcmHistGramElement::Create(int x, int y, CWnd* parent) {
  m_x = x;
  m_y = y;
  return CDialog::Create(IDD, parent);
}

void CcmHistGramElement::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, kHighlight, m_highlight);
}

BOOL CcmHistGramElement::OnInitDialog() {
  CDialog::OnInitDialog();
  LayoutControls();
  Clear();
  return TRUE;
}

void CcmHistGramElement::LayoutControls() {
  SetWindowPos(nullptr, m_x, m_y, kSize.cx, kSize.cy, SWP_NOZORDER);
  m_swatchBrush.CreateSolidBrush(m_swatchColour);
  m_rowBrush.CreateSolidBrush(m_rowColour);
  struct Place {
    int id;
    int x;
    int width;
  };
  // Five controls share one line: each starts 1 pixel down and is kSize.cy − 2 high, at the fixed
  // x and width given here.
  for (const Place& p : {Place{kHighlight, 2, 18}, Place{kSwatch, 22, 10}, Place{kRange, 34, 100},
                         Place{kCount, 136, 65}, Place{kPercent, 203, 60}}) {
    if (CWnd* control = GetDlgItem(p.id)) control->MoveWindow(p.x, 1, p.width, kSize.cy - 2);
  }
  CString range;
  if (IsHeader()) {
    for (const int id : {kHighlight, kSwatch, kSeparator}) GetDlgItem(id)->ShowWindow(SW_HIDE);
    range = u"level";
    GetDlgItem(kCount)->ModifyStyle(SS_TYPEMASK, SS_CENTER);
    SetDlgItemText(kCount, u"count");
    GetDlgItem(kPercent)->ModifyStyle(SS_TYPEMASK, SS_RIGHT);
    SetDlgItemText(kPercent, u"% ");
  } else if (m_index == 0) {
    range.Format(u"%2d (%d to %2d)", 1, 0, 15);
  } else {
    range.Format(u"%2d (to %3d)", m_index + 1, 16 * m_index + 15);
  }
  SetDlgItemText(kRange, range);
}

// Nothing is posted once the image window has no handle; WPARAM carries the level index and LPARAM
// 1 or 0.
void CcmHistGramElement::PostHighlight(int on) {
  if (m_imageWindow && m_imageWindow->GetSafeHwnd())
    m_imageWindow->PostMessage(WM_CCM_HIGHLIGHT_LEVEL, static_cast<WPARAM>(m_index), on);
}

void CcmHistGramElement::SetCount(int count) {
  if (IsHeader()) return;
  CString text;
  text.Format(u"%d", count);
  SetDlgItemText(kCount, text);
  // The highlight box is usable only when the level has pixels; a zero count also unchecks it and
  // turns the image's highlight off.
  GetDlgItem(kHighlight)->EnableWindow(count > 0);
  if (count == 0) {
    m_highlight = 0;
    CheckDlgButton(kHighlight, BST_UNCHECKED);
    PostHighlight(0);
  }
  Invalidate();
}

void CcmHistGramElement::SetPercent(float percent) {
  if (IsHeader()) return;
  CString text;
  text.Format(u"%.2f", static_cast<double>(percent));
  SetDlgItemText(kPercent, text);
  Invalidate();
}

void CcmHistGramElement::Clear() {
  if (IsHeader()) return;
  SetDlgItemText(kCount, u"");
  SetDlgItemText(kPercent, u"");
  GetDlgItem(kHighlight)->EnableWindow(FALSE);
  PostHighlight(0);
  Invalidate();
}

void CcmHistGramElement::OnBnClickedHighlight() {
  m_highlight = IsDlgButtonChecked(kHighlight) == BST_CHECKED ? 1 : 0;
  PostHighlight(m_highlight);
}

// Brushes come from LayoutControls: the row colour fills the background, the swatch, and behind
// the opaque text statics, while the check box paints transparently over the row.
HBRUSH CcmHistGramElement::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  if (kind == CTLCOLOR_DLG || !control) return m_rowBrush;
  switch (control->GetDlgCtrlID()) {
    case kSwatch:
      return m_swatchBrush;
    case kHighlight:
      dc->SetBkMode(TRANSPARENT);
      return m_rowBrush;
    case kRange:
    case kCount:
    case kPercent:
      dc->SetBkMode(OPAQUE);
      dc->SetBkColor(m_rowColour);
      return m_rowBrush;
    default:
      return CDialog::OnCtlColor(dc, control, kind);
  }
}

CcmHistoGramChildDlg::CcmHistoGramChildDlg(int imageWidth, int imageHeight, CWnd* imageWindow, CWnd* parent)
    : CDialog(IDD, parent),
      m_imageWidth(imageWidth),
      m_imageHeight(imageHeight),
      m_imageWindow(imageWindow) {}

CcmHistoGramChildDlg::~CcmHistoGramChildDlg() {
  // The rows are released before the panel's own window, so each row's destructor destroys its
  // window first.
  for (auto& row : m_rows) row.reset();
  DestroyWindow();
}

BOOL CcmHistoGramChildDlg::Create(int x, int y, CWnd* parent) {
  m_x = x;
  m_y = y;
  return CDialog::Create(IDD, parent);
}

SIZE CcmHistoGramChildDlg::CalcSize() {
  const SIZE row = CcmHistGramElement::CalcSize();
  // The panel is one row wide and kLevels + 1 rows high, plus the margin each way.
  return {row.cx + kPanelMargin, (kLevels + 1) * row.cy + kPanelMargin};
}

BOOL CcmHistoGramChildDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const SIZE size = CalcSize();
  SetWindowPos(nullptr, m_x, m_y, size.cx, size.cy, SWP_NOZORDER);
  // The header on top, then the levels from the brightest down.
  int y = kRowTop;
  for (int index = kLevels; index >= 0; --index) {
    auto row = std::make_unique<CcmHistGramElement>(index, m_imageWindow, this);
    row->Create(kRowLeft, y, this);
    // m_rows is indexed by level, so the slot at kLevels holds the header even though it is placed
    // first.
    m_rows[static_cast<size_t>(index)] = std::move(row);
    y += CcmHistGramElement::CalcSize().cy;
  }
  m_backgroundBrush.CreateSolidBrush(kPanelBackground);
  return TRUE;
}

// image must hold width times height bytes. A byte of 200 falls in level 200 >> 4 = 12, and 1000
// such bytes in a 64000-pixel image show 1.56 %.
void CcmHistoGramChildDlg::UpdateHistogram(const BYTE* image) {
  std::array<int, kLevels> counts{};
  const long long total = static_cast<long long>(m_imageWidth) * m_imageHeight;
  // An image of no pixels (or none at all) counts nothing rather than dividing by zero.
  if (image && total > 0) {
    for (long long k = 0; k < total; ++k) ++counts[static_cast<size_t>(image[k] >> 4)];
  }
  for (int i = 0; i < kLevels; ++i) {
    const float percent =
        total > 0 ? static_cast<float>(counts[static_cast<size_t>(i)] * 100.0 / total) : 0.0f;
    m_rows[static_cast<size_t>(i)]->SetCount(counts[static_cast<size_t>(i)]);
    m_rows[static_cast<size_t>(i)]->SetPercent(percent);
  }
}

// Zero counts also uncheck every highlight and post it off.
void CcmHistoGramChildDlg::ClearCounts() {
  for (int i = 0; i < kLevels; ++i) {
    m_rows[static_cast<size_t>(i)]->SetCount(0);
    m_rows[static_cast<size_t>(i)]->SetPercent(0.0f);
  }
}

HBRUSH CcmHistoGramChildDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  if (kind == CTLCOLOR_DLG) return m_backgroundBrush;
  return CDialog::OnCtlColor(dc, control, kind);
}
