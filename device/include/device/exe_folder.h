#pragma once

// The folder of the running program, where the settings file and the data files live.
#include "win/cstring.h"

// Drive and directory of the program file, ending with a backslash.
void GetExeFolder(CString& out);
