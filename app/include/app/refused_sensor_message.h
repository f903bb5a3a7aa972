#pragma once

// What a window that found no sensor says of a sensor plugged in that the user may not open (the
// real bus, plat/device_bus_sensors.h): which sensor, then the fix, on two lines of a multi-line
// control. Empty when no sensor is refused. Never a message box: AutoMode and an unattended kiosk
// must not stop on it.
#include "win/cstring.h"

CString RefusedSensorMessage();
