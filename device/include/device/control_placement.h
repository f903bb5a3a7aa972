#pragma once

// Placement of dialog controls for the windows' layout code: move, then set what the layout
// decides (disabled, spin range, read-only, label text from its own format).
#include "win/cwnd.h"

void MoveControl(CWnd* control, int x, int y, int w, int h, BOOL disable);
// The spin range goes as UDM_SETRANGE: maximum in the low word, minimum in the high word.
void MoveAndSend(CWnd* spin, int x, int y, int w, int h, int min, int max, BOOL disable);
void MoveAndSetReadOnly(CWnd* edit, int x, int y, int w, int h, BOOL readOnly);
// The control's text is a format with two integers ("dlvl : %d - %d"); it becomes the result.
void MoveAndFormatText(CWnd* label, int x, int y, int w, int h, int a, int b);
