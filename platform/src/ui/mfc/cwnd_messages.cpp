// CWnd's message routing: the message map, commands and notifications with their reflection to
// the control that sent them, and the OnXxx handlers with their default processing.
#include "win/cwnd.h"

// Entries are checked in insertion order and the first match wins. A mapped message bypasses both
// the switch in OnWndMsg and the OnXxx handlers.
void CWnd::MapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
  messageMap_.emplace_back(message, std::move(handler));
}

void CWnd::MapCommand(UINT id, UINT code, std::function<void()> handler) {
  // Wraps the handler so single ids and ranges share one entry shape, with first and last equal.
  commandMap_.push_back({id, id, code, [h = std::move(handler)](UINT) { h(); }});
}

void CWnd::MapCommandRange(UINT firstId, UINT lastId, UINT code, std::function<void(UINT)> handler) {
  // Matches ids from firstId to lastId inclusive with the given code; the handler receives the
  // actual id.
  commandMap_.push_back({firstId, lastId, code, std::move(handler)});
}

void CWnd::MapNotify(UINT id, UINT code, std::function<void(NMHDR*, LRESULT*)> handler) {
  // Matched on exact control id and notification code; the first entry wins.
  notifyMap_.push_back({id, code, std::move(handler)});
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
  // The base class declines every reflected message, so the parent's maps handle it; a control
  // class takes its own notifications by overriding this.
  return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Example: wParam 0x00010064 gives id 100 and code 1.
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  const auto control = reinterpret_cast<HWND>(lParam);
  // Reflection comes first: a control with an attached object may consume its own notification,
  // and the parent's map is then skipped.
  if (control) {
    if (CWnd* child = FromHandlePermanent(control);
        child && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
      return TRUE;
  }
  for (const auto& entry : commandMap_) {
    // The code must match exactly, so a command sent with code 0 needs an entry mapped with code
    // 0.
    if (id >= entry.first && id <= entry.last && code == entry.code) {
      auto handler = entry.handler;  // the handler may change the map
      handler(id);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  // A null header returns FALSE, leaving the message to the default.
  if (!header) return FALSE;
  // idFrom goes to the child as wParam, together with the caller's result pointer, so the child
  // can set the reply.
  if (CWnd* child = FromHandlePermanent(header->hwndFrom);
      child && child->OnChildNotify(WM_NOTIFY, header->idFrom, lParam, result))
    return TRUE;
  for (const auto& entry : notifyMap_) {
    if (entry.id == header->idFrom && entry.code == header->code) {
      auto handler = entry.handler;
      handler(header, result);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The message map takes precedence over every case below. The handler is copied before the call
  // because it may change messageMap_.
  for (const auto& [msg, handler] : messageMap_) {
    if (msg == message) {
      auto h = handler;
      *result = h(wParam, lParam);
      return TRUE;
    }
  }
  const CPoint point(lParam);
  // Coordinates are cast to short where they are used, so 0xFFF6 becomes -10 rather than 65526 for
  // a point left of or above the window.
  const UINT low = LOWORD(lParam), high = HIWORD(lParam);
  switch (message) {
    case WM_COMMAND:
      // An unhandled command returns FALSE, so WindowProc gives it to the default proc.
      if (!OnCommand(wParam, lParam)) return FALSE;
      *result = 0;
      return TRUE;
    case WM_NOTIFY:
      // The result comes from the reflected child or a map handler; if neither takes it, the
      // default handles it.
      return OnNotify(wParam, lParam, result);
    case WM_CREATE:
      *result = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
      return TRUE;
    case WM_DESTROY:
      OnDestroy();
      return TRUE;
    case WM_NCDESTROY:
      OnNcDestroy();
      return TRUE;
    case WM_CLOSE:
      OnClose();
      return TRUE;
    case WM_TIMER:
      OnTimer(wParam);
      return TRUE;
    case WM_PAINT:
      OnPaint();
      return TRUE;
    case WM_ERASEBKGND:
      *result = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
      return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      const auto control = reinterpret_cast<HWND>(lParam);
      // child != this stops a window from reflecting to itself when lParam names the window that
      // received the message.
      if (CWnd* child = FromHandlePermanent(control);
          child && child != this && child->OnChildNotify(message, wParam, lParam, result))
        return TRUE;
      *result = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                     FromHandle(control), message - WM_CTLCOLORMSGBOX));
      return TRUE;
    }
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), static_cast<short>(low), static_cast<short>(high));
      return TRUE;
    case WM_MOVE:
      OnMove(static_cast<short>(low), static_cast<short>(high));
      return TRUE;
    case WM_SHOWWINDOW:
      OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
      return TRUE;
    case WM_SYSCOMMAND:
      OnSysCommand(static_cast<UINT>(wParam), lParam);
      return TRUE;
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wParam), low, high);
      return TRUE;
    case WM_KEYUP:
      OnKeyUp(static_cast<UINT>(wParam), low, high);
      return TRUE;
    case WM_SYSKEYDOWN:
      OnSysKeyDown(static_cast<UINT>(wParam), low, high);
      return TRUE;
    case WM_CHAR:
      OnChar(static_cast<UINT>(wParam), low, high);
      return TRUE;
    case WM_LBUTTONDOWN:
      OnLButtonDown(static_cast<UINT>(wParam), point);
      return TRUE;
    case WM_LBUTTONUP:
      OnLButtonUp(static_cast<UINT>(wParam), point);
      return TRUE;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(static_cast<UINT>(wParam), point);
      return TRUE;
    case WM_RBUTTONDOWN:
      OnRButtonDown(static_cast<UINT>(wParam), point);
      return TRUE;
    case WM_RBUTTONUP:
      OnRButtonUp(static_cast<UINT>(wParam), point);
      return TRUE;
    case WM_MOUSEMOVE:
      OnMouseMove(static_cast<UINT>(wParam), point);
      return TRUE;
    case WM_MOUSEWHEEL:
      *result = OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), point);
      return TRUE;
    case WM_SETFOCUS:
      OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
      return TRUE;
    case WM_KILLFOCUS:
      OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
      return TRUE;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
      return TRUE;
    case WM_DRAWITEM:
      OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      *result = TRUE;
      return TRUE;
    case WM_DEVICECHANGE:
      *result = OnDeviceChange(static_cast<UINT>(wParam), static_cast<DWORD_PTR>(lParam));
      return TRUE;
    case WM_HSCROLL:
      OnHScroll(LOWORD(wParam), HIWORD(wParam),
                static_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
      return TRUE;
    case WM_VSCROLL:
      OnVScroll(LOWORD(wParam), HIWORD(wParam),
                static_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
      return TRUE;
    case WM_SETCURSOR:
      *result = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), low, high);
      return TRUE;
    default:
      // Unlisted messages return FALSE and reach DefWindowProc through WindowProc.
      return FALSE;
  }
}

// Each base handler replays the current message through Default, so an override that does not call
// the base class suppresses the default processing.
int CWnd::OnCreate(LPCREATESTRUCT) {
  return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
  Default();
}
void CWnd::OnNcDestroy() {
  Default();
}
void CWnd::OnClose() {
  Default();
}
void CWnd::OnTimer(UINT_PTR) {
  Default();
}
void CWnd::OnPaint() {
  Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
  return static_cast<BOOL>(Default());
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
  return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnSize(UINT, int, int) {
  Default();
}
void CWnd::OnMove(int, int) {
  Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
  Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
  Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
  Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
  Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
  return static_cast<BOOL>(Default());
}
void CWnd::OnSetFocus(CWnd*) {
  Default();
}
void CWnd::OnKillFocus(CWnd*) {
  Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
  Default();
}
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR) {
  return static_cast<BOOL>(Default());
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {
  Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {
  Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
  return static_cast<BOOL>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT item) {
  // Owner-draw controls that draw themselves (CBitmapButton) get the request reflected.
  LRESULT result = 0;
  // A null item skips reflection; a child that takes the request returns before the default runs.
  if (item) {
    if (CWnd* child = FromHandlePermanent(item->hwndItem);
        child && child->OnChildNotify(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(item), &result))
      return;
  }
  Default();
}
