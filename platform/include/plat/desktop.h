#pragma once

// The desktop the windows live on: its monitors and work areas, the cursor and the system menu.
// Programs take the monitors from the presenter's screens; tests set them through the testkit.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win/types.h"

namespace plat {

struct Monitor {
  RECT bounds;
  RECT work;  // bounds less the task bar
};

// The first monitor is the primary one, with its top-left corner at (0, 0).
void setMonitors(std::vector<Monitor> monitors);
const std::vector<Monitor>& monitors();

struct CursorState {
  int showCount = 0;  // the ShowCursor counter; the cursor shows while it is >= 0
  HCURSOR cursor = nullptr;
  POINT position{0, 0};
};
CursorState& cursorState();
// Standard cursors by their IDC_ number, so tests can tell them apart.
HCURSOR standardCursor(std::uintptr_t idc);
std::uintptr_t standardCursorId(HCURSOR cursor);
// Told of every SetCursor and ShowCursor change (the testkit records them).
void setCursorObserver(std::function<void()> observer);
void cursorChanged();

// Items appended to a window's system menu; WM_SYSCOMMAND with an item's id reaches the window.
struct MenuItem {
  UINT flags;
  UINT_PTR id;
  std::u16string text;
};
std::vector<MenuItem>* systemMenuItems(HMENU menu);

// Told of every MessageBeep (the testkit records them).
void setMessageBeepObserver(std::function<void(UINT)> observer);

}  // namespace plat
