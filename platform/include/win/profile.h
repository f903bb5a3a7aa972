#pragma once

// The Win32 profile functions over INI files (settings and parameter files), with Windows
// semantics: names compare without case; an empty value is present; a write replaces a value in
// place and keeps comments and order; a new key goes at the end of its section, a new section at
// the end of the file; a missing file is created. Files are UTF-8 with CR LF line ends.
#include "win/types.h"

// Copies the value (or the default, "" when null) into the buffer. As Win32 does, a value that
// does not fit is cut to size - 1 characters plus a terminator and the result is size - 1.
// The list forms (null section or key) are not provided: they give an empty result.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName);
// The value's leading number: an optional sign, then decimal digits or "0x" and hex digits,
// wrapping to 32 bits; 0 when it does not start with a number; the default when the key is
// missing or its value empty.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);
// A null value deletes the key, a null key deletes the section.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);
