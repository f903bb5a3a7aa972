#pragma once

// What the controls share: their state on the window node, notifications to the parent, and
// painting through the control painter with the parent's WM_CTLCOLOR* answer.
#include <memory>

#include "plat/control_painter.h"
#include "plat/window_tree.h"
#include "win/controls.h"

namespace plat {

template <typename State>
State& controlState(HWND hwnd) {
  Window* w = findWindow(hwnd);
  if (!w->controlState) w->controlState = std::make_shared<State>();
  return *std::static_pointer_cast<State>(w->controlState);
}

void notifyParent(HWND control, WORD code);
LRESULT notifyParentNmhdr(HWND control, UINT code, NMHDR* header = nullptr);
// Asks the parent for colours (WM_CTLCOLORxxx) and paints the look over the client area.
void paintLook(HWND control, ControlLook look, UINT ctlColorMessage);

// The plain vertical scroll bar a WS_VSCROLL list box or edit shows at the right of its client
// area while its rows do not fit: a track with a thumb whose size and place show the rows seen.
constexpr int kScrollBarWidth = 17;
struct ScrollSpan {
  int first;    // the first row seen
  int visible;  // how many rows are seen
  int count;    // how many there are
};
void paintScrollBar(HWND control, const ScrollSpan& span);
// Which way a click at `y` on the bar pages: -1 above the thumb, +1 below it.
int scrollBarPage(HWND control, const ScrollSpan& span, int y);

// The end of every control's procedure: its own painting, no separate erase (the painting
// covers the whole window), everything else the default.
LRESULT controlDefault(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, void (*paint)(HWND));

LRESULT buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT staticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT listBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT comboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT comboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT upDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT tabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT progressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
WindowProcedure dialogClassProcedure();

}  // namespace plat
