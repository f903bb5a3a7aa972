#pragma once

// Where the tuning wizard keeps what it records of each sensor: a folder (under the program
// folder unless given absolute, optionally dated) and file names made from the sensor's serial.

#include "win/cstring.h"
#include "win/types.h"

// The folder from the base (null: the program folder itself), the suffix and, when asked, the
// local date as YYYYMMDD, ending with a backslash, made with its parents. Non-zero when the
// folder exists afterwards; path holds it either way.
BOOL BuildOutputFolder(LPCWSTR base, LPCWSTR suffix, int withDate, CString& path);

// The serial as a file-name part that tells every serial apart. Letters and digits of any script,
// spaces, '.' and the ASCII marks every file system takes stay; every other character (path
// separators, ':', '*', '?', '"', '<', '>', '|', control characters, '%' itself, characters
// outside the basic plane) and a leading '.' (which would hide the file) become "%XX" for each
// byte of their UTF-8 form (a lone surrogate as its three bytes), so the serial can be read back
// from the name. A part that would pass kSerialNameBytes bytes of UTF-8 is cut at a character
// and ends in "%-" with 16 hex digits of a hash of the whole serial; no escape makes "%-", so a cut
// name never equals a whole one. An empty serial gives an empty part.
constexpr int kSerialNameBytes = 200;  // with the file's ending, well within NAME_MAX (255)
CString SerialFileName(const CString& serial);
