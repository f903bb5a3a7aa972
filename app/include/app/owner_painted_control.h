#pragma once

// A template control (a static the panels draw their plot or image on) whose paint is left to the
// panel that owns it: the control's own paint would cover the panel's drawing whenever the layer
// repaints it, so its WM_PAINT only validates and calls the panel back.
#include <functional>

#include "win/cwnd.h"

class COwnerPaintedControl : public CWnd {
 public:
  // Attaches to the dialog's control; false when the control does not exist.
  BOOL Attach(UINT id, CWnd* parent, std::function<void()> paint);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::function<void()> m_paint;
};
