#pragma once

// Popup menus of the layer and the system menu built on them. A popup menu is modal, as Win32's
// TrackPopupMenu: while it is up, every loop's mouse and keyboard input goes to it (a click
// picks an item, Up/Down/Enter/Esc and an item's mnemonic letter work from the keyboard, a press
// outside it closes it) while timers, paints and posted messages go on as usual.
#include <optional>
#include <vector>

#include "plat/desktop.h"
#include "win/types.h"

namespace plat {

// Shows the items with their top-left corner at `at` (screen; moved to stay on the monitor),
// owned by `owner`. Returns the id of the item picked, 0 when the menu was closed without one
// or its owner went away. `keyboard`: opened from the keyboard, the first item is highlighted.
UINT_PTR trackPopupMenu(const std::vector<MenuItem>& items, POINT at, HWND owner, bool keyboard);

// The system menu of the window's top-level window, if it has one (WS_SYSMENU): its standard
// item, Close, then what the program appended (GetSystemMenu/AppendMenu). The item picked
// reaches the window as a posted WM_SYSCOMMAND. `at`: where the mouse opened it; none: from the
// keyboard, below the caption's icon.
void runSystemMenu(HWND hwnd, std::optional<POINT> at);

}  // namespace plat
