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
