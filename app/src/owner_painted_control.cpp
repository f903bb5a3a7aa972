/*
 * A subclassed control whose painting is a callback: it skips erasing and validates the update
 * region first, so the callback draws after the paint message is done.
 */
#include "app/owner_painted_control.h"

#include "win/messages.h"
#include "win/window_dc.h"

BOOL COwnerPaintedControl::Attach(UINT id, CWnd* parent, std::function<void()> paint) {
  m_paint = std::move(paint);
  return SubclassDlgItem(id, parent);
}

LRESULT COwnerPaintedControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(m_hWnd, &ps);
    EndPaint(m_hWnd, &ps);
    if (m_paint) m_paint();
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
