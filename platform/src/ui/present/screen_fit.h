#pragma once

// Where a top-level window shows on the desktop. The layer places every window itself, with or
// without a window manager: a captionless window that covers a monitor is shown full screen, and
// any other window is kept on its monitor's work area, where every part of it can be reached.
#include "win/types.h"

namespace plat {

struct Window;

// A captionless window whose rectangle is a whole monitor.
bool coversMonitor(const Window& w);
// The work area of the monitor nearest the window.
RECT workAreaOf(HWND hwnd);
// The window's rectangle moved onto `work`: inside it where the window fits, else at its left or
// top edge, so that the caption and the close box show.
RECT placeOnWorkArea(const RECT& window, const RECT& work);

}  // namespace plat
