// The Win32 window functions over the window tree.
#include <algorithm>
#include <cstring>

#include "plat/desktop.h"
#include "plat/message_queue.h"
#include "plat/window_tree.h"
#include "win/window.h"

namespace {

// Yields null for any handle with no window in the tree, so each caller's null check is also its
// liveness check.
plat::Window* live(HWND hwnd) {
  return plat::findWindow(hwnd);
}

// The client size at origin 0,0 is the window size less the frame insets of its own styles,
// clamped at zero. For example, a 200x100 window with WS_CAPTION|WS_THICKFRAME has insets
// {4,26,4,4}, giving {0,0,192,70}.
RECT clientOf(const plat::Window& w) {
  const RECT in = plat::frameInsets(w.style, w.exStyle);
  return {0, 0, std::max<LONG>(0, w.rect.right - w.rect.left - in.left - in.right),
          std::max<LONG>(0, w.rect.bottom - w.rect.top - in.top - in.bottom)};
}

}  // namespace

// Converts the Win32 arguments to CreateParams: null names become empty strings, width and height
// become right and bottom edges, and menuOrId is kept as an integer id. The instance is ignored,
// and the result is whatever createWindow returns.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE, LPVOID param) {
  plat::CreateParams p;
  p.className = className ? className : u"";
  p.text = windowName ? windowName : u"";
  p.style = style;
  p.exStyle = exStyle;
  p.rect = {x, y, x + width, y + height};
  p.parent = parent;
  p.id = static_cast<int>(reinterpret_cast<std::intptr_t>(menuOrId));
  p.createParam = reinterpret_cast<LPARAM>(param);
  return plat::createWindow(std::move(p));
}

BOOL DestroyWindow(HWND hwnd) {
  return plat::destroyWindow(hwnd) ? TRUE : FALSE;
}
BOOL IsWindow(HWND hwnd) {
  return plat::isWindow(hwnd) ? TRUE : FALSE;
}
// Visible means this window and every WS_CHILD ancestor carry WS_VISIBLE, not just its own bit.
BOOL IsWindowVisible(HWND hwnd) {
  return plat::isReallyVisible(hwnd) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  const plat::Window* w = live(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  const plat::Window* w = live(hwnd);
  return w && w->minimized ? TRUE : FALSE;
}

// Walks up parents only while each window is WS_CHILD. The first top-level window ends the walk,
// so an owned popup never counts as a child of its owner.
BOOL IsChild(HWND parent, HWND hwnd) {
  for (plat::Window* w = live(hwnd); w && plat::isChildStyle(*w); w = live(w->parent))
    if (w->parent == parent) return TRUE;
  return FALSE;
}

// Returns the WS_VISIBLE state from before the call, not whether the command did anything.
BOOL ShowWindow(HWND hwnd, int command) {
  plat::Window* w = live(hwnd);
  if (!w) return FALSE;
  const bool wasVisible = (w->style & WS_VISIBLE) != 0;
  // Minimize commands mark the window minimized and show it without activating it. The no-activate
  // commands clear the mark and show it. Every other command clears the mark, shows the window and
  // activates it if it is top-level.
  switch (command) {
    case SW_HIDE:
      plat::showWindow(hwnd, false);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      w->minimized = true;
      plat::showWindow(hwnd, true);
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
      w->minimized = false;
      plat::showWindow(hwnd, true);
      break;
    default:
      w->minimized = false;
      plat::showWindow(hwnd, true);
      // Activation is skipped when the window is gone after the show messages.
      if (!plat::isChildStyle(*w) && plat::isWindow(hwnd)) plat::setActiveWindow(hwnd);
      break;
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  return plat::enableWindow(hwnd, enable != FALSE) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return plat::setWindowRect(hwnd, RECT{x, y, x + width, y + height}, repaint != FALSE) ? TRUE : FALSE;
}

// Steps run in a fixed order: z-order, then geometry, then show, then hide, then frame repaint. So
// a call with both SWP_SHOWWINDOW and SWP_HIDEWINDOW leaves the window hidden.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  plat::Window* w = live(hwnd);
  if (!w) return FALSE;
  if (!(flags & SWP_NOZORDER)) plat::setZOrder(hwnd, insertAfter);
  RECT r = w->rect;
  // A move keeps the old size. For example, {10,10,110,60} moved to (0,0) becomes {0,0,100,50}
  // before any resize.
  if (!(flags & SWP_NOMOVE)) {
    r = {x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
  }
  // Sizing counts from the left and top just chosen, so a move plus a resize gives
  // {x,y,x+cx,y+cy}.
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + cx;
    r.bottom = r.top + cy;
  }
  // Nothing is sent when both SWP_NOMOVE and SWP_NOSIZE are set. SWP_NOREDRAW only drops the
  // forced repaint, since setWindowRect still invalidates on a size change.
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) plat::setWindowRect(hwnd, r, !(flags & SWP_NOREDRAW));
  if (flags & SWP_SHOWWINDOW) {
    plat::showWindow(hwnd, true);
    if (!(flags & SWP_NOACTIVATE) && !plat::isChildStyle(*w)) plat::setActiveWindow(hwnd);
  }
  if (flags & SWP_HIDEWINDOW) plat::showWindow(hwnd, false);
  // No frame is recalculated; the whole client area is repainted with erase.
  if (flags & SWP_FRAMECHANGED) plat::invalidate(hwnd, nullptr, true);
  // TRUE for any live window, whatever the single steps did.
  return TRUE;
}

// The desktop reports the first monitor's bounds. Other windows get screen coordinates, with child
// rects offset by their parents' client origins.
BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  if (!live(hwnd) && hwnd != plat::desktopWindow()) return FALSE;
  if (hwnd == plat::desktopWindow()) {
    *rect = plat::monitors().front().bounds;
    return TRUE;
  }
  *rect = plat::windowRectOnScreen(hwnd);
  return TRUE;
}

// The desktop's client area is the first monitor's size at origin 0,0; a window's client area
// comes from clientOf.
BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  if (hwnd == plat::desktopWindow()) {
    const RECT b = plat::monitors().front().bounds;
    *rect = {0, 0, b.right - b.left, b.bottom - b.top};
    return TRUE;
  }
  const plat::Window* w = live(hwnd);
  if (!w) return FALSE;
  *rect = clientOf(*w);
  return TRUE;
}

// Subtracts the screen position of the client area's top-left corner. clientOrigin climbs the
// parent chain, so nested children convert correctly.
BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  if (!live(hwnd)) return FALSE;
  const POINT o = plat::clientOrigin(hwnd);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  if (!live(hwnd)) return FALSE;
  const POINT o = plat::clientOrigin(hwnd);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

// Null or the desktop stands for screen coordinates, origin 0,0. Each point moves by the
// from-origin minus the to-origin, and the return packs the low 16 bits of that offset. For
// example, from origin (100,50) to (30,20) adds (70,30) and returns MAKELONG(70,30).
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  const POINT a = from && from != plat::desktopWindow() ? plat::clientOrigin(from) : POINT{0, 0};
  const POINT b = to && to != plat::desktopWindow() ? plat::clientOrigin(to) : POINT{0, 0};
  for (UINT i = 0; i < count; ++i) {
    points[i].x += a.x - b.x;
    points[i].y += a.y - b.y;
  }
  return MAKELONG(static_cast<WORD>(a.x - b.x), static_cast<WORD>(a.y - b.y));
}

// Goes through WM_SETTEXT so the window procedure sees the change; null text is sent as an empty
// string.
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!live(hwnd)) return FALSE;
  return static_cast<BOOL>(SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")));
}

// maxCount is passed as the buffer size in WM_GETTEXT; a size of zero or below returns 0 before
// any message is sent.
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount) {
  if (!live(hwnd) || maxCount <= 0) return 0;
  return static_cast<int>(
      SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// For WS_CHILD windows this is the parent. Otherwise it is the owner, which createWindow set to
// the top level of the parent it was given.
HWND GetParent(HWND hwnd) {
  const plat::Window* w = live(hwnd);
  if (!w) return nullptr;
  return plat::isChildStyle(*w) ? w->parent : w->owner;
}

// Only kOwner and kChild are answered; any other command gives null. kChild returns the front of
// children, which is the top of the child z-order.
HWND GetWindow(HWND hwnd, UINT command) {
  constexpr UINT kOwner = 4, kChild = 5;
  const plat::Window* w = live(hwnd);
  if (!w) return nullptr;
  if (command == kOwner) return w->owner;
  if (command == kChild) return w->children.empty() ? nullptr : w->children.front();
  return nullptr;
}

// Searches direct children only; when ids repeat, the first match in z-order wins.
HWND GetDlgItem(HWND dialog, int id) {
  const plat::Window* w = live(dialog);
  if (!w) return nullptr;
  for (HWND child : w->children)
    if (live(child)->id == id) return child;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  const plat::Window* w = live(hwnd);
  return w ? w->id : 0;
}

// The control is looked up on each call, so these helpers act on whichever child holds the id at
// that moment.
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(GetDlgItem(dialog, id), message, wParam, lParam);
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  return SetWindowTextW(GetDlgItem(dialog, id), text);
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxCount) {
  return static_cast<UINT>(GetWindowTextW(GetDlgItem(dialog, id), buffer, maxCount));
}

// Only style, extended style, id and user data are stored; every other index reads as 0.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  const plat::Window* w = live(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_ID:
      return w->id;
    case GWLP_USERDATA:
      return w->userData;
    default:
      return 0;
  }
}

// The old value is read first so it can be returned. An unknown index returns 0 and changes
// nothing, and every known index ends in a full repaint with erase.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  plat::Window* w = live(hwnd);
  if (!w) return 0;
  const LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  switch (index) {
    case GWL_STYLE: {
      // Visibility and the enabled state go through their calls, so their messages are sent.
      const DWORD style = static_cast<DWORD>(value);
      plat::setWindowStyle(hwnd, style);
      // setWindowStyle kept the old WS_DISABLED and WS_VISIBLE bits, so w->style still holds them
      // here and these comparisons see the requested change.
      if ((style & WS_DISABLED) != (w->style & WS_DISABLED)) plat::enableWindow(hwnd, !(style & WS_DISABLED));
      if ((style & WS_VISIBLE) != (w->style & WS_VISIBLE)) plat::showWindow(hwnd, (style & WS_VISIBLE) != 0);
      break;
    }
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      break;
    case GWLP_ID:
      w->id = static_cast<int>(value);
      break;
    case GWLP_USERDATA:
      w->userData = value;
      break;
    default:
      return 0;
  }
  plat::invalidate(hwnd, nullptr, true);
  return old;
}

LONG GetWindowLongW(HWND hwnd, int index) {
  return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

// Style values are widened through DWORD so a set high bit stays positive in LONG_PTR instead of
// sign-extending; other indexes keep their sign.
LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  const LONG_PTR v = (index == GWL_STYLE || index == GWL_EXSTYLE)
                         ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                         : static_cast<LONG_PTR>(value);
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, v));
}

// Works only for windows with WS_EX_LAYERED. The color key is ignored, alpha is stored only with
// LWA_ALPHA, and a repaint without erase follows.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF, BYTE alpha, DWORD flags) {
  plat::Window* w = live(hwnd);
  if (!w || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  if (flags & LWA_ALPHA) w->alpha = alpha;
  plat::invalidate(hwnd, nullptr, false);
  return TRUE;
}

// The rect is in client coordinates; invalidate clips it to the client area.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!live(hwnd)) return FALSE;
  plat::invalidate(hwnd, rect, erase != FALSE);
  return TRUE;
}

// The rectangle is ignored and the whole window is validated.
BOOL ValidateRect(HWND hwnd, const RECT*) {
  if (!live(hwnd)) return FALSE;
  plat::validate(hwnd);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  // Paints the window and its children now, without going through the queue.
  plat::Window* w = live(hwnd);
  if (!w) return FALSE;
  // A breadth-first list of the window and all its descendants, built before any paint, so parents
  // paint before their children.
  std::vector<HWND> order;
  order.push_back(hwnd);
  for (std::size_t i = 0; i < order.size(); ++i)
    for (HWND child : live(order[i])->children) order.push_back(child);
  for (HWND h : order) {
    plat::Window* c = live(h);
    // Looked up again for each entry, because a paint handler earlier in the list may have
    // destroyed this window.
    if (c && c->paintPending && plat::isReallyVisible(h)) {
      SendMessageW(h, WM_PAINT, 0, 0);
      // If the handler left the paint pending, it is validated anyway so the window drops out of
      // the paint list.
      if ((c = live(h)) && c->paintPending) plat::validate(h);
    }
  }
  return TRUE;
}

// Region and flags are ignored: the call always invalidates with erase and paints at once.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT) {
  InvalidateRect(hwnd, rect, TRUE);
  return UpdateWindow(hwnd);
}

HWND SetFocus(HWND hwnd) {
  return plat::setFocus(hwnd);
}
HWND GetFocus() {
  return plat::focusWindow();
}
HWND SetActiveWindow(HWND hwnd) {
  return plat::setActiveWindow(hwnd);
}
HWND GetActiveWindow() {
  return plat::activeWindow();
}

// Foreground and active are the same window, so this only activates.
BOOL SetForegroundWindow(HWND hwnd) {
  if (!live(hwnd)) return FALSE;
  plat::setActiveWindow(hwnd);
  return TRUE;
}

HWND GetForegroundWindow() {
  return plat::activeWindow();
}

BOOL BringWindowToTop(HWND hwnd) {
  if (!live(hwnd)) return FALSE;
  plat::setZOrder(hwnd, HWND_TOP);
  return TRUE;
}

// Capture goes only to a live window; any other handle clears it.
HWND SetCapture(HWND hwnd) {
  return plat::setCapture(hwnd);
}
// Sends WM_CAPTURECHANGED to the old holder if there was one, and always returns TRUE.
BOOL ReleaseCapture() {
  plat::releaseCapture();
  return TRUE;
}
HWND GetCapture() {
  return plat::captureWindow();
}

// One UI thread: attaching input queues changes nothing.
BOOL AttachThreadInput(DWORD, DWORD, BOOL) {
  return TRUE;
}

// Every live window reports the calling thread and process id 1. A dead handle gives thread 0 but
// still writes the process id.
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  if (processId) *processId = 1;
  return live(hwnd) ? GetCurrentThreadId() : 0;
}

HWND GetDesktopWindow() {
  return plat::desktopWindow();
}

HWND WindowFromPoint(POINT point) {
  return plat::windowFromPoint(point);
}

namespace {

// Handles are index+1 so the first monitor is never the null HMONITOR; GetMonitorInfoW subtracts
// the 1 again.
HMONITOR monitorHandle(std::size_t index) {
  return reinterpret_cast<HMONITOR>(index + 1);
}

// Right and bottom edges are exclusive.
bool inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The step distance to the nearest pixel inside; the +1 on the right and bottom accounts for the
// exclusive edges. For example, r {0,0,100,100} and p (105,50) give dx 105-100+1=6 and dy 0, so 6.
LONG distance(const RECT& r, POINT p) {
  const LONG dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
  const LONG dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
  return dx + dy;
}

}  // namespace

// The first monitor that contains the point wins. Otherwise, MONITOR_DEFAULTTONULL gives null,
// MONITOR_DEFAULTTOPRIMARY gives the first monitor, and any other flag gives the nearest monitor,
// with ties going to the lower index.
HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  const auto& list = plat::monitors();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (inside(list[i].bounds, point)) return monitorHandle(i);
  if (flags == MONITOR_DEFAULTTONULL) return nullptr;
  if (flags == MONITOR_DEFAULTTOPRIMARY) return monitorHandle(0);
  std::size_t best = 0;
  for (std::size_t i = 1; i < list.size(); ++i)
    if (distance(list[i].bounds, point) < distance(list[best].bounds, point)) best = i;
  return monitorHandle(best);
}

// Uses the centre of the window's screen rect.
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  const RECT r = plat::windowRectOnScreen(hwnd);
  return MonitorFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, flags);
}

// Turns the handle back into an index. Handle 1 (the first monitor) is flagged primary, and only
// rcMonitor, rcWork and dwFlags are written.
BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info) {
  const auto index = reinterpret_cast<std::uintptr_t>(monitor);
  const auto& list = plat::monitors();
  if (!info || index == 0 || index > list.size()) return FALSE;
  info->rcMonitor = list[index - 1].bounds;
  info->rcWork = list[index - 1].work;
  info->dwFlags = index == 1 ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

// Derived from the monitor list and frameInsets, so the metrics match the frames the tree
// subtracts. all is the union of every monitor's bounds.
int GetSystemMetrics(int index) {
  const RECT primary = plat::monitors().front().bounds;
  const RECT work = plat::monitors().front().work;
  RECT all = primary;
  for (const auto& m : plat::monitors()) {
    all.left = std::min(all.left, m.bounds.left);
    all.top = std::min(all.top, m.bounds.top);
    all.right = std::max(all.right, m.bounds.right);
    all.bottom = std::max(all.bottom, m.bounds.bottom);
  }
  const RECT caption = plat::frameInsets(WS_CAPTION, 0);
  const RECT sizing = plat::frameInsets(WS_THICKFRAME, 0);
  const RECT fixed = plat::frameInsets(WS_DLGFRAME, 0);
  switch (index) {
    case SM_CXSCREEN:
      return primary.right - primary.left;
    case SM_CYSCREEN:
      return primary.bottom - primary.top;
    case SM_CXFULLSCREEN:
      return work.right - work.left;
    case SM_CYFULLSCREEN:
      // caption.top - caption.left is the caption height alone: WS_CAPTION gives edge 3 and top
      // 3+22, so 25-3=22.
      return work.bottom - work.top - (caption.top - caption.left);
    case SM_CXMAXIMIZED:
      // Work area plus one sizing frame on each side; for example, a 1920-wide work area gives
      // 1920+2*4=1928.
      return work.right - work.left + 2 * sizing.left;
    case SM_CYMAXIMIZED:
      return work.bottom - work.top + 2 * sizing.left;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return 17;
    case SM_CYCAPTION:
      return caption.top - caption.left;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return plat::frameInsets(WS_BORDER, 0).left;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
      return fixed.left;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
      return sizing.left;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_XVIRTUALSCREEN:
      return all.left;
    case SM_YVIRTUALSCREEN:
      return all.top;
    case SM_CXVIRTUALSCREEN:
      return all.right - all.left;
    case SM_CYVIRTUALSCREEN:
      return all.bottom - all.top;
    case SM_CMONITORS:
      return static_cast<int>(plat::monitors().size());
    default:
      return 0;
  }
}

// Grows a client rect by the same insets the tree subtracts for the client area; the menu flag is
// ignored. For example, {0,0,200,100} with WS_CAPTION|WS_THICKFRAME becomes {-4,-26,204,104}.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  const RECT in = plat::frameInsets(style, exStyle);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}

HMENU GetSystemMenu(HWND hwnd, BOOL) {
  // The system menu is named by its window's handle; AppendMenu keeps its items. Only a window
  // with WS_SYSMENU has one.
  const plat::Window* w = live(hwnd);
  return w && (w->style & WS_SYSMENU) ? reinterpret_cast<HMENU>(hwnd) : nullptr;
}

// Only handles that systemMenuItems resolves take items. A separator or null text is stored as an
// empty string.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  auto* items = plat::systemMenuItems(menu);
  if (!items) return FALSE;
  items->push_back({flags, id, (flags & MF_SEPARATOR) || !text ? std::u16string() : std::u16string(text)});
  return TRUE;
}

// Each TRUE adds one and each FALSE subtracts one; the new count is returned after cursorChanged.
int ShowCursor(BOOL show) {
  auto& c = plat::cursorState();
  c.showCount += show ? 1 : -1;
  plat::cursorChanged();
  return c.showCount;
}

// The instance is ignored, and the name pointer is passed on as an integer id.
HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
  return plat::standardCursor(reinterpret_cast<std::uintptr_t>(name));
}

// Returns the previous cursor; cursorChanged runs only when the handle actually changes.
HCURSOR SetCursor(HCURSOR cursor) {
  auto& c = plat::cursorState();
  const HCURSOR old = c.cursor;
  c.cursor = cursor;
  if (old != cursor) plat::cursorChanged();
  return old;
}

HCURSOR GetCursor() {
  return plat::cursorState().cursor;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = plat::cursorState().position;
  return TRUE;
}

// Only records the position; no mouse message is generated.
BOOL SetCursorPos(int x, int y) {
  plat::cursorState().position = {x, y};
  return TRUE;
}
