#pragma once

// Small helpers around the desktop: the image encoder of a MIME type and the foreground switch.
#include "win/gdiplus.h"
#include "win/types.h"

// The index of the first GDI+ image encoder of the MIME type ("image/bmp"), with its CLSID;
// -1 when there is none.
int GetEncoderClsid(LPCWSTR mimeType, CLSID& clsid);
// Brings the window to the foreground even when another thread's window holds it.
void ForceForeground(HWND window);
