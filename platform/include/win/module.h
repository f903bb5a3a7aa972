#pragma once

// The running program's own file, as the programs find their folder (settings file, results).
#include "win/types.h"

// The path of the program file in Windows form ("\" separators, no drive). The process has one
// module, so every module handle names the program. As Win32 does, a buffer too small receives
// size - 1 characters and a terminator, and the result is size with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
