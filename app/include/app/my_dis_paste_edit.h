#pragma once

// An edit control that refuses pasting, by keyboard or menu alike; typing still works.
#include "win/controls.h"

class MyDisPasteEdit : public CEdit {
 public:
  BOOL Attach(UINT id, CWnd* parent);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
