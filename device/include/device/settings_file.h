#pragma once

// The program's settings file as the device layer sees it: where it is, and the
// [CALIBRATION_DATA_GEN] section that tunes the calibration screen's marks.
#include "device/calib_gen_state.h"
#include "win/types.h"

// The settings file: the application object's profile file, which the application sets to its
// settings path at start-up. The device reads the calibration-generation settings from it at
// every open and writes the light-line keys into it. Empty while there is no application object.
LPCWSTR GetSettingsFilePath();
// The FileVersion text of the program's version resource, installed by the application at
// start-up for the parameter files' "appFileVersion" key. Empty until installed.
void SetProgramFileVersion(LPCWSTR version);
LPCWSTR GetProgramFileVersion();

// Reads [CALIBRATION_DATA_GEN] into state; a key that is absent or out of range leaves its field.
// forceAngleOff: the angle flag ends 0 whatever the file says (the tuning wizard's calibration
// never determines angles); readPreciseGrid: preciseNx and preciseNy are taken from the file.
// 0 when the file cannot be opened for reading, else 1.
int ReadCalibDataGen(LPCWSTR file, CalibGenState& state, bool forceAngleOff, bool readPreciseGrid);
