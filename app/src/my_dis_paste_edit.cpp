/*
 * An edit control that drops WM_PASTE messages, returning 0 before the edit control sees them.
 */
#include "app/my_dis_paste_edit.h"

#include "win/messages.h"

BOOL MyDisPasteEdit::Attach(UINT id, CWnd* parent) {
  return SubclassDlgItem(id, parent);
}

LRESULT MyDisPasteEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PASTE) return 0;
  return CEdit::WindowProc(message, wParam, lParam);
}
