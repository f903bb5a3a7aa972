#pragma once

// The Win32 profile functions over INI files (settings and parameter files), with Windows
// semantics: names compare without case; an empty value is present; a write replaces a value in
// place and keeps comments and order; a new key goes at the end of its section, a new section at
// the end of the file; a missing file is created. Files are UTF-8 with CR LF line ends. Only a
// regular file of at most plat::kMaxTextFileBytes is read (plat/text_file.h): any other reads as
// missing, and a write into it fails with ERROR_ACCESS_DENIED. A file without a byte order mark
// that holds a NUL byte is no 8-bit text (plat/text_encoding.h): it is read as it is, and a write
// into it fails with ERROR_INVALID_DATA, the file untouched. A write through a link goes to the
// file at the end of its links, made where none is.
#include "win/types.h"

// Copies the value (or the default, "" when null) into the buffer. As Win32 does, a value that
// does not fit is cut to size - 1 characters plus a terminator and the result is size - 1.
// A null key gives the section's key names, each with its terminator, and one more terminator at
// the end (a list that does not fit is cut and ends with two, and the result is size - 2). The
// list of sections (null section) is not provided: it gives an empty result.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName);
// The value's leading number: an optional sign, then decimal digits or "0x" and hex digits; 0
// when it does not start with a number; the default when the key is missing or its value empty.
// A number from -2^31 to 2^32 - 1 gives its 32 bits; one beyond them is held at that nearest end
// (never wrapped; plat/profile_number.h gives the whole number).
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);
// A null value deletes the key, a null key deletes the section. Nothing written makes a line of
// its own: a section name holding a line break (CR or LF) or ']', and a key holding a line break
// or '=' or starting with '[' (after its blanks), are refused (FALSE, ERROR_INVALID_PARAMETER,
// the file untouched); each line break of a value is written as '?'. Inside a
// plat::ProfileWriteScope the write edits the scope's parse of the file, and the file changes only
// at the scope's commit.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);
