/*
 * Keeps windows within reach on screen. coversMonitor finds uncaptioned windows that exactly cover
 * a monitor. workAreaOf gives the work area of the window's nearest monitor, and placeOnWorkArea
 * shifts a rect inside a work area without changing its size.
 */
#include "screen_fit.h"

#include <algorithm>

#include "plat/desktop.h"
#include "plat/window_tree.h"
#include "win/window.h"

namespace plat {
namespace {

// Too long to fit means starting at the area's start. Otherwise the start is clamped: start 1900
// with length 400 in 0..1920 gives 1520.
LONG placeAlong(LONG start, LONG length, LONG areaStart, LONG areaEnd) {
  if (length >= areaEnd - areaStart) return areaStart;
  return std::clamp(start, areaStart, areaEnd - length);
}

}  // namespace

bool coversMonitor(const Window& w) {
  // A window with a full caption never counts as covering a monitor.
  if ((w.style & WS_CAPTION) == WS_CAPTION) return false;
  return std::any_of(monitors().begin(), monitors().end(), [&](const Monitor& m) {
    const RECT& b = m.bounds;
    return w.rect.left == b.left && w.rect.top == b.top && w.rect.right == b.right &&
           w.rect.bottom == b.bottom;
  });
}

RECT workAreaOf(HWND hwnd) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

RECT placeOnWorkArea(const RECT& window, const RECT& work) {
  const LONG width = window.right - window.left, height = window.bottom - window.top;
  const LONG left = placeAlong(window.left, width, work.left, work.right);
  const LONG top = placeAlong(window.top, height, work.top, work.bottom);
  return {left, top, left + width, top + height};
}

}  // namespace plat
