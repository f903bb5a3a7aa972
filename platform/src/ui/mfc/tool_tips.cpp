// Tool tips of the framework's kind: a window that enabled them is asked, once the mouse has rested
// on one of its controls for a moment, for that control's text; a text is shown in a small popup
// by the cursor until the mouse leaves the control, a button or key is pressed, or some seconds
// pass. One tip at a time for the whole program, as the framework keeps one per thread.
#include <set>
#include <string>

#include "plat/desktop.h"
#include "win/controls.h"
#include "win/cwnd.h"
#include "win/gdi.h"
#include "win/time.h"
#include "win/window.h"
#include "win/window_dc.h"

namespace {

constexpr UINT kInitialDelayMs = 500;
constexpr UINT kWatchMs = 100;
constexpr DWORD kShownMs = 5000;
constexpr int kBelowCursor = 20;
constexpr int kMargin = 4;

struct ToolTip {
  HWND owner = nullptr;    // the window that enabled tips
  HWND control = nullptr;  // the control the mouse rests on
  UINT_PTR timer = 0;
  HWND popup = nullptr;
  DWORD shownAt = 0;
};

std::set<HWND>& EnabledWindows() {
  static auto& windows = *new std::set<HWND>;
  return windows;
}

ToolTip& Tip() {
  static ToolTip tip;
  return tip;
}

void StopTimer() {
  if (Tip().timer) ::KillTimer(nullptr, Tip().timer);
  Tip().timer = 0;
}

void HidePopup() {
  if (Tip().popup && ::IsWindow(Tip().popup)) ::DestroyWindow(Tip().popup);
  Tip().popup = nullptr;
}

void Forget() {
  StopTimer();
  HidePopup();
  Tip() = ToolTip{};
}

bool CursorOnControl() {
  const ToolTip& tip = Tip();
  if (!::IsWindow(tip.owner) || !::IsWindow(tip.control) || !::IsWindowVisible(tip.control)) return false;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  RECT rect{};
  ::GetWindowRect(tip.control, &rect);
  return PtInRect(&rect, cursor) != FALSE;
}

void ShowPopup(const std::u16string& text) {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  HWND popup = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, u"Static", text.c_str(),
                                 WS_POPUP | WS_BORDER | SS_LEFT, cursor.x, cursor.y + kBelowCursor, 10, 10,
                                 nullptr, nullptr, nullptr, nullptr);
  if (!popup) return;
  ::SendMessageW(popup, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
  HDC dc = ::GetDC(popup);
  const HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(popup, dc);
  ::SetWindowPos(popup, HWND_TOPMOST, cursor.x, cursor.y + kBelowCursor, size.cx + 2 * kMargin,
                 size.cy + 2 * kMargin, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Tip().popup = popup;
  Tip().shownAt = timeGetTime();
}

void OnTipTimer(HWND, UINT, UINT_PTR, DWORD) {
  ToolTip& tip = Tip();
  if (!CursorOnControl()) {
    Forget();
    return;
  }
  if (tip.popup) {
    // A shown tip stays while the mouse rests on its control, for some seconds.
    if (timeGetTime() - tip.shownAt >= kShownMs) Forget();
    return;
  }
  StopTimer();
  NMTTDISPINFOW info{};
  info.hdr.hwndFrom = nullptr;
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(tip.control);
  info.hdr.code = TTN_NEEDTEXTW;
  info.uFlags = TTF_IDISHWND;
  ::SendMessageW(tip.owner, WM_NOTIFY, static_cast<WPARAM>(::GetDlgCtrlID(tip.control)),
                 reinterpret_cast<LPARAM>(&info));
  const std::u16string text = info.lpszText ? std::u16string(info.lpszText) : std::u16string(info.szText);
  // Asked once while the mouse stays on the control; a text shows until it leaves.
  if (text.empty() || !CursorOnControl()) return;
  ShowPopup(text);
  tip.timer = ::SetTimer(nullptr, 0, kWatchMs, OnTipTimer);
}

// The child of `owner` that holds `hwnd` (itself a child of it), or null.
HWND ChildOf(HWND owner, HWND hwnd) {
  for (HWND h = hwnd; h; h = ::GetParent(h))
    if (::GetParent(h) == owner) return h;
  return nullptr;
}

}  // namespace

BOOL CWnd::EnableToolTips(BOOL enable) {
  if (!m_hWnd) return FALSE;
  if (enable) {
    EnabledWindows().insert(m_hWnd);
  } else {
    EnabledWindows().erase(m_hWnd);
    if (Tip().owner == m_hWnd) Forget();
  }
  return TRUE;
}

void CWnd::FilterToolTipMessage(MSG* msg) {
  if (!msg || !m_hWnd || !EnabledWindows().count(m_hWnd)) return;
  ToolTip& tip = Tip();
  if (msg->message == WM_MOUSEMOVE) {
    const HWND control = msg->hwnd == m_hWnd ? nullptr : ChildOf(m_hWnd, msg->hwnd);
    if (!control) {
      if (tip.owner == m_hWnd) Forget();
      return;
    }
    if (tip.owner == m_hWnd && tip.control == control) return;
    Forget();
    tip.owner = m_hWnd;
    tip.control = control;
    tip.timer = ::SetTimer(nullptr, 0, kInitialDelayMs, OnTipTimer);
  } else if ((msg->message >= WM_LBUTTONDOWN && msg->message <= WM_MOUSELAST &&
              msg->message != WM_MOUSEWHEEL) ||
             (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)) {
    if (tip.owner == m_hWnd) Forget();
  }
}
