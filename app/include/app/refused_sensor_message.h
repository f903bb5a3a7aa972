#pragma once

// What a window that found no sensor says of a sensor plugged in that the user may not open (the
// real bus, plat/device_bus_sensors.h): which sensor, then the fix. Never a message box: AutoMode
// and an unattended kiosk must not stop on it. The lines are broken at blanks to fit the control
// they go to, in its font, since neither a list box nor an edit of ours wraps or scrolls sideways.
#include <vector>

#include "win/cstring.h"

class CWnd;

// Empty when no sensor is refused.
std::vector<CString> RefusedSensorLines(CWnd& control);
// The lines joined for a multi-line edit, after the window's own text (lead) when it has one; the
// lead alone when no sensor is refused.
CString RefusedSensorMessage(CWnd& control, LPCWSTR lead = nullptr);
