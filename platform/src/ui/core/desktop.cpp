/*
 * Holds desktop-wide state in one Desktop object made on first use: the monitor list, the cursor
 * state, observers for cursor changes and beeps, and system menu items per window. Each function
 * reaches it through desktop(), which also registers a destroy observer so that a destroyed
 * window's menu entry is erased.
 */
#include "plat/desktop.h"

#include <map>

#include "plat/window_tree.h"
#include "win/window.h"

namespace plat {
namespace {

struct Desktop {
  // A single full-HD monitor with a 40-pixel task bar until the presenter or a test says more.
  std::vector<Monitor> monitors{Monitor{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}};
  CursorState cursor;
  std::function<void()> cursorObserver;
  std::function<void(UINT)> beepObserver;
  std::map<HMENU, std::vector<MenuItem>> menus;
  int destroyObserver = 0;
};

Desktop& desktop() {
  // Never destroyed: windows and objects that outlive main may still ask for it.
  static Desktop& d = *new Desktop;
  if (d.destroyObserver == 0)
    d.destroyObserver = addDestroyObserver([](HWND hwnd) { d.menus.erase(reinterpret_cast<HMENU>(hwnd)); });
  return d;
}

}  // namespace

void setMonitors(std::vector<Monitor> list) {
  // An empty list is ignored, so this call never leaves the desktop without a monitor.
  if (!list.empty()) desktop().monitors = std::move(list);
}

const std::vector<Monitor>& monitors() {
  return desktop().monitors;
}

CursorState& cursorState() {
  auto& c = desktop().cursor;
  // A null cursor is replaced by the standard cursor every time the state is read.
  if (!c.cursor) c.cursor = standardCursor(32512);
  return c;
}

HCURSOR standardCursor(std::uintptr_t idc) {
  // A standard cursor's handle is its id cast to a pointer; standardCursorId undoes the cast.
  return reinterpret_cast<HCURSOR>(idc);
}
std::uintptr_t standardCursorId(HCURSOR cursor) {
  return reinterpret_cast<std::uintptr_t>(cursor);
}

void setCursorObserver(std::function<void()> observer) {
  desktop().cursorObserver = std::move(observer);
}

void cursorChanged() {
  if (desktop().cursorObserver) desktop().cursorObserver();
}

std::vector<MenuItem>* systemMenuItems(HMENU menu) {
  // Menus are keyed by the window handle used as an HMENU. Only live windows get an entry, and the
  // first request creates an empty list.
  if (!isWindow(reinterpret_cast<HWND>(menu))) return nullptr;
  return &desktop().menus[menu];
}

void setMessageBeepObserver(std::function<void(UINT)> observer) {
  desktop().beepObserver = std::move(observer);
}

}  // namespace plat

BOOL MessageBeep(UINT type) {
  // The beep is only reported to the observer, and the call always succeeds.
  if (plat::desktop().beepObserver) plat::desktop().beepObserver(type);
  return TRUE;
}
