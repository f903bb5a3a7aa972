#pragma once

// The three values the camera-module viewer's windows share for the whole run: the module's
// serial number (set from the serial prompt after a connect, shown and recorded by the test
// window), the last error text of the test window (left when it refuses to open, shown by the
// connect window) and the test window's exit flag (1 when it closed because its device was going).
#include "win/cstring.h"
#include "win/types.h"

// A null text empties the number.
void SetCcmSerialNumber(LPCWSTR serial);
CString GetCcmSerialNumber();

void SetCcmLastErrorText(LPCWSTR text);
CString GetCcmLastErrorText();

void SetAllLineViewExitFlag(int flag);
int GetAllLineViewExitFlag();
