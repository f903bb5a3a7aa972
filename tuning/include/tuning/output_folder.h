#pragma once

// Where the tuning wizard keeps what it records of each sensor: a folder (under the program
// folder unless given absolute, optionally dated) and file names made from the sensor's serial.

#include "win/cstring.h"
#include "win/types.h"

// The folder from the base (null: the program folder itself), the suffix and, when asked, the
// local date as YYYYMMDD, ending with a backslash, made with its parents. Non-zero when the
// folder exists afterwards; path holds it either way.
BOOL BuildOutputFolder(LPCWSTR base, LPCWSTR suffix, int withDate, CString& path);

// The serial as a plain file-name part: only ASCII letters, digits, '-' and '_' stay, anything
// else (path separators, dots, colons, control characters, spaces) becomes '_', and at most
// kSerialNameLength characters are used. A serial without a letter or digit gives
// kUnknownSerialName, so that no name is empty, hidden or made of separators only.
constexpr int kSerialNameLength = 64;
constexpr LPCWSTR kUnknownSerialName = u"unknown";
CString SerialFileName(const CString& serial);
