/*
 * Static control that paints its own background and text. The constructor starts from the system
 * button-face and button-text colours, and the chainable setters replace them. OnPaint fills the
 * client area with the background colour and draws the window text on a single line, aligned from
 * the control's SS_ alignment and SS_CENTERIMAGE style bits. Every reflected notification makes
 * the control repaint.
 */
#include "app/static_kw1.h"

#include "app/control_font.h"
#include "win/gdi.h"
#include "win/window_dc.h"

CStaticKW1::CStaticKW1()
    : m_bkColor(::GetSysColor(COLOR_BTNFACE)), m_textColor(::GetSysColor(COLOR_BTNTEXT)) {}

void CStaticKW1::SetText(LPCWSTR text) {
  // A null pointer is replaced with an empty string, so the window text is always set.
  SetWindowText(text ? text : u"");
}

CStaticKW1& CStaticKW1::SetBkColor(COLORREF colour) {
  m_bkColor = colour;
  return *this;
}

CStaticKW1& CStaticKW1::SetTextColor(COLORREF colour) {
  m_textColor = colour;
  return *this;
}

void CStaticKW1::SetFontSize(int points) {
  SetControlPointSize(*this, m_font, points, 200);
}

void CStaticKW1::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, m_bkColor);

  CString text;
  GetWindowText(text);
  const DWORD style = GetStyle();
  UINT format = DT_SINGLELINE;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER:
      format |= DT_CENTER;
      break;
    case SS_RIGHT:
      format |= DT_RIGHT;
      break;
    default:
      format |= DT_LEFT;
  }
  // DT_VCENTER only takes effect together with DT_SINGLELINE, which is always set above.
  if (style & SS_CENTERIMAGE) format |= DT_VCENTER;

  CFont* oldFont = dc.SelectObject(GetFont());
  const COLORREF oldText = dc.SetTextColor(m_textColor);
  const COLORREF oldBk = dc.SetBkColor(m_bkColor);
  dc.DrawText(text, &client, format);
  dc.SetBkColor(oldBk);
  dc.SetTextColor(oldText);
  // The previous font is put back only when the earlier selection returned one.
  if (oldFont) dc.SelectObject(oldFont);
}

BOOL CStaticKW1::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The whole control is marked for repainting before the base class handles the notification.
  Invalidate();
  return CStatic::OnChildNotify(message, wParam, lParam, result);
}
