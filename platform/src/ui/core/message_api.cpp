// The Win32 message functions over the queue and the window tree.
#include <optional>

#include "plat/clock.h"
#include "plat/desktop.h"
#include "plat/key_state.h"
#include "plat/message_queue.h"
#include "plat/popup_menu.h"
#include "plat/window_tree.h"
#include "win/gdi.h"
#include "win/window.h"
#include "win/window_dc.h"

namespace {

DWORD lastMessageTime = 0;

// The character a key gives, for the keys typing produces.
std::optional<WCHAR> characterOf(int vk, bool shift, bool control) {
  if (control) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<WCHAR>(vk - 'A' + 1);  // Ctrl+V is 0x16
    return std::nullopt;
  }
  if (vk >= 'A' && vk <= 'Z') return static_cast<WCHAR>(shift ? vk : vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9' && !shift) return static_cast<WCHAR>(vk);
  if (vk >= 0x60 && vk <= 0x69) return static_cast<WCHAR>('0' + vk - 0x60);  // keypad digits
  switch (vk) {
    case VK_SPACE:
      return u' ';
    case VK_BACK:
      return u'\b';
    case VK_RETURN:
      return u'\r';
    case VK_ESCAPE:
      return u'\x1b';
    case VK_TAB:
      return u'\t';
    case 0xBD:  // minus
    case 0x6D:  // keypad minus
      return shift ? u'_' : u'-';
    case 0xBE:  // period
    case 0x6E:  // keypad decimal point
      return shift ? u'>' : u'.';
    case 0xBC:
      return shift ? u'<' : u',';
    case 0x6B:
      return u'+';
    default:
      return std::nullopt;
  }
}

// The WM_CHAR that TranslateMessage made for a key message; it is queued only when the key
// message is dispatched, so that a PreTranslateMessage that takes the key also takes its char.
struct PendingChar {
  HWND hwnd = nullptr;
  DWORD time = 0;
  WPARAM key = 0;
  WCHAR ch = 0;
  UINT keyMessage = 0;  // WM_KEYDOWN gives WM_CHAR, WM_SYSKEYDOWN (Alt held) WM_SYSCHAR
  bool valid = false;
} pendingChar;

bool isInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

}  // namespace

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  for (;;) {
    if (auto m = plat::takeMessage(hwnd, filterMin, filterMax, true)) {
      *msg = *m;
      lastMessageTime = m->time;
      return m->message == WM_QUIT ? FALSE : TRUE;
    }
    plat::waitForMessage();
  }
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  auto m = plat::takeMessage(hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0);
  if (!m) {
    // A loop that spins on PeekMessage lets the presenter run, and on the virtual clock lets
    // time pass (up to the next due timer, at most 1 ms a look), as a real spin would.
    if (plat::runEventPump()) {
      m = plat::takeMessage(hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0);
    } else if (plat::clock().mode() == plat::ClockMode::Virtual) {
      plat::clock().idleUntil(plat::clock().now() + plat::millis(1));
    }
  }
  if (!m) return FALSE;
  *msg = *m;
  lastMessageTime = m->time;
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  auto ch = characterOf(static_cast<int>(msg->wParam), plat::keyDown(VK_SHIFT), plat::keyDown(VK_CONTROL));
  if (!ch) return FALSE;
  pendingChar = {msg->hwnd, msg->time, msg->wParam, *ch, msg->message, true};
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  const bool translated = pendingChar.valid && pendingChar.hwnd == msg->hwnd &&
                          pendingChar.time == msg->time && pendingChar.key == msg->wParam &&
                          pendingChar.keyMessage == msg->message;
  const WCHAR ch = pendingChar.ch;
  pendingChar.valid = false;
  if (msg->message == WM_TIMER) {
    // A tick taken before its timer was killed (or its window destroyed) is not delivered.
    if (!plat::timerExists(msg->hwnd, msg->wParam)) return 0;
    if (auto proc = reinterpret_cast<TIMERPROC>(msg->lParam)) {
      proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
      return 0;
    }
  }
  if (!msg->hwnd || !plat::isWindow(msg->hwnd)) return 0;
  if (isInput(msg->message) && plat::grabInput(*msg)) return 0;
  MSG copy = *msg;
  if (plat::preTranslate(copy)) return 0;
  if (isInput(msg->message) && !plat::isReallyEnabled(msg->hwnd)) return 0;
  if (msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN) {
    // A click activates its top-level window first, as Win32's mouse activation does.
    const HWND top = plat::topLevelOf(msg->hwnd);
    if (top != plat::activeWindow()) plat::setActiveWindow(top);
    if (!plat::isWindow(msg->hwnd)) return 0;
  }
  if (translated)
    plat::postMessage(msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, ch, msg->lParam);
  const LRESULT result = SendMessageW(copy.hwnd, copy.message, copy.wParam, copy.lParam);
  if (msg->message == WM_PAINT) {
    // A window that did not paint is not asked again and again.
    if (plat::Window* w = plat::findWindow(msg->hwnd); w && w->paintPending) plat::validate(msg->hwnd);
  }
  return result;
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !plat::isWindow(hwnd)) return FALSE;
  plat::postMessage(hwnd, message, wParam, lParam);
  return TRUE;
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  plat::Window* w = plat::findWindow(hwnd);
  if (!w) return 0;
  if (!w->proc) return DefWindowProcW(hwnd, message, wParam, lParam);
  auto proc = w->proc;  // the window may replace its procedure while it runs
  return proc(hwnd, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  plat::postQuit(exitCode);
}

BOOL WaitMessage() {
  plat::waitForMessage();
  return TRUE;
}

DWORD GetMessageTime() {
  return lastMessageTime;
}

DWORD GetCurrentThreadId() {
  return 1;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  return plat::setTimer(hwnd, id, elapseMs, proc);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  return plat::killTimer(hwnd, id) ? TRUE : FALSE;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

SHORT GetAsyncKeyState(int virtualKey) {
  return plat::lookAtKey(virtualKey);
}

SHORT GetKeyState(int virtualKey) {
  return plat::keyDown(virtualKey) ? static_cast<SHORT>(0x8000) : SHORT{0};
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  plat::Window* w = plat::findWindow(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_SETTEXT:
      plat::setWindowText(hwnd,
                          lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string());
      return TRUE;
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      auto* out = reinterpret_cast<WCHAR*>(lParam);
      const std::size_t n = std::min<std::size_t>(w->text.size(), wParam - 1);
      w->text.copy(out, n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(static_cast<DWORD_PTR>(lParam))) plat::invalidate(hwnd, nullptr, true);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    case WM_SETICON: {
      HICON& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
      const HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_CLOSE:
      plat::destroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          SendMessageW(hwnd, WM_CLOSE, 0, 0);
          return 0;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          return 0;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          return 0;
        case SC_KEYMENU:
          if (lParam == u' ') plat::runSystemMenu(hwnd, std::nullopt);
          return 0;
        case SC_MOUSEMENU:
          plat::runSystemMenu(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
          return 0;
        default:
          return 0;
      }
    case WM_SYSCHAR:
      // Alt+Space opens the system menu of the window the key was typed in.
      if (wParam == u' ') SendMessageW(plat::topLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, u' ');
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the top-level window through its system command.
      if (wParam == VK_F4 && (lParam & (1 << 29))) {
        PostMessageW(plat::topLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(hwnd, &paint);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      // Windows of the layer have the dialog face as their background.
      RECT client{};
      GetClientRect(hwnd, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_MOUSEWHEEL:
      // Unhandled wheel turns travel to the parent, as in Win32.
      if (plat::isChildStyle(*w) && w->parent) return SendMessageW(w->parent, message, wParam, lParam);
      return 0;
    default:
      return 0;
  }
}
