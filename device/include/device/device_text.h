#pragma once

// Strings a sensor reports (product, serial) end up in parameter files and window titles (a name
// made from the serial escapes the serial as read instead). A control character in one (a line
// break in a product string) would start a new line in an INI file and let the sensor write keys
// of its own, so such characters are replaced.
#include "win/cstring.h"

// The text with every control character (C0, DEL and C1) replaced by '?'.
CString CleanDeviceText(const CString& text);
