#pragma once

// Character classes of the Win32 user functions, by the Unicode categories of the character.
#include "win/types.h"

// Non-zero for a letter or a digit of any script (one UTF-16 unit; a surrogate is neither).
BOOL IsCharAlphaNumericW(WCHAR ch);
