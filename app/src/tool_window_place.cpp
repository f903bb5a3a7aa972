/*
 * Places a tool window at its remembered top-left corner, or at a default corner when the
 * remembered x holds kWindowNotPlaced, and shows it without changing its size or z-order.
 * RememberToolWindowPlace stores the window's current corner back for the next call.
 */
#include "app/tool_window_place.h"

#include "win/window.h"

namespace {

constexpr int kFirstLeft = 300;
constexpr int kDesktopMargin = 300;

}  // namespace

void PlaceToolWindow(CWnd& window, const POINT& remembered) {
  POINT position = remembered;
  if (position.x == kWindowNotPlaced) {
    RECT desktop{};
    CWnd::GetDesktopWindow()->GetWindowRect(&desktop);
    // For a desktop from top 0 to bottom 1080, y = (1080 - 300) / 4 + 0 = 195, with x at 300.
    position = {kFirstLeft, (desktop.bottom - desktop.top - kDesktopMargin) / 4 + desktop.top};
  }
  window.SetWindowPos(nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void RememberToolWindowPlace(const CWnd& window, POINT& remembered) {
  // Without a window handle the remembered point is left unchanged.
  if (!window.GetSafeHwnd()) return;
  RECT rect{};
  window.GetWindowRect(&rect);
  remembered = {rect.left, rect.top};
}
