/*
 * Helpers that move a dialog control to a rectangle and then apply one setting: they disable it,
 * give a spin control its range, make an edit read-only, or fill a label's format text.
 */
#include "device/control_placement.h"

#include "win/controls.h"

void MoveControl(CWnd* control, int x, int y, int w, int h, BOOL disable) {
  control->MoveWindow(x, y, w, h, TRUE);
  if (disable) control->EnableWindow(FALSE);
}

void MoveAndSend(CWnd* spin, int x, int y, int w, int h, int min, int max, BOOL disable) {
  spin->MoveWindow(x, y, w, h, TRUE);
  // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word.
  spin->SendMessage(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(max), static_cast<WORD>(min)));
  if (disable) spin->EnableWindow(FALSE);
}

void MoveAndSetReadOnly(CWnd* edit, int x, int y, int w, int h, BOOL readOnly) {
  edit->MoveWindow(x, y, w, h, TRUE);
  if (readOnly) edit->SendMessage(EM_SETREADONLY, TRUE);
}

void MoveAndFormatText(CWnd* label, int x, int y, int w, int h, int a, int b) {
  CString format;
  label->GetWindowText(format);
  CString text;
  text.Format(format.GetString(), a, b);
  label->SetWindowText(text);
  MoveControl(label, x, y, w, h, FALSE);
}
