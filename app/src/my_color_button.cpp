/*
 * An owner-drawn push button in chosen face and text colours, drawn paler with its own text colour
 * when disabled; the V2 variant adds a font size. The colour setters repaint only once the window
 * exists.
 */
#include "app/my_color_button.h"

#include "app/control_font.h"
#include "win/gdi.h"

namespace {

// The disabled face: the face colour moved halfway to white.
COLORREF Paler(COLORREF c) {
  // Each channel moves halfway to 255: 100 becomes (100 + 255) / 2 = 177.
  return RGB((GetRValue(c) + 255) / 2, (GetGValue(c) + 255) / 2, (GetBValue(c) + 255) / 2);
}

}  // namespace

BOOL CMyColorButton::Attach(UINT id, CWnd* parent) {
  if (!SubclassDlgItem(id, parent)) return FALSE;
  // Swapping the button type for owner-draw makes the system call DrawItem.
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
  return TRUE;
}

void CMyColorButton::Repaint() {
  if (GetSafeHwnd()) Invalidate();
}

void CMyColorButton::SetFaceColor(COLORREF colour) {
  m_faceColor = colour;
  Repaint();
}

void CMyColorButton::SetDisabledTextColor(COLORREF colour) {
  m_disabledTextColor = colour;
  Repaint();
}

void CMyColorButton::SetTextColor(COLORREF colour) {
  m_textColor = colour;
  Repaint();
}

void CMyColorButton::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  CRect r(item->rcItem);
  CRect inner = r;
  inner.DeflateRect(4, 4);
  CString text;
  GetWindowText(text);

  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->GetTextColor();
  const auto face = [&](COLORREF fill, COLORREF label, UINT edge) {
    dc->FillSolidRect(&r, fill);
    dc->SetTextColor(label);
    CRect textRect = r;
    dc->DrawText(text, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    CRect edgeRect = r;
    dc->DrawEdge(&edgeRect, edge, BF_RECT);
  };

  // The raised face is always drawn first; a focused button is redrawn sunken when pressed and
  // gets the focus rectangle 4 pixels in, and never the disabled look.
  face(m_faceColor, m_textColor, EDGE_RAISED);
  if (item->itemState & ODS_FOCUS) {
    if (item->itemState & ODS_SELECTED) face(m_faceColor, m_textColor, EDGE_SUNKEN);
    dc->DrawFocusRect(&inner);
  } else if (item->itemState & ODS_DISABLED) {
    face(Paler(m_faceColor), m_disabledTextColor, EDGE_RAISED);
  }
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
}

void CMyColorButtonV2::SetFontSize(int points) {
  SetControlPointSize(*this, m_font, points, 50);
}
