#pragma once

// The profile reads every reader of the settings and parameter files uses. A key counts as present
// only when its value is not empty; a present key that is not a number reads as 0.
#include "win/types.h"

// 1 when the key has a non-empty value.
int ProfileKeyExists(LPCWSTR section, LPCWSTR key, LPCWSTR file);
// 1 when the file has the section with at least one key in it (empty or not).
int ProfileSectionHasKeys(LPCWSTR section, LPCWSTR file);
// What ReadProfileInt found.
enum ProfileIntResult {
  kProfileIntAbsent = 0,
  kProfileIntRead = 1,
  // The number does not fit an int: value is held at INT_MAX or INT_MIN, so that a range check
  // or clamp sees it beyond its bounds and never a wrapped number within them.
  kProfileIntOutOfRange = 2,
};
// kProfileIntAbsent and value untouched when absent; else the value's leading integer (0 when the
// text is no number; an optional sign, decimal or "0x" hex digits, as GetPrivateProfileIntW).
int ReadProfileInt(LPCWSTR section, LPCWSTR key, LPCWSTR file, int& value);
// 0 and value untouched when absent or when the text does not give a finite number ("inf",
// "nan", or a value too large for a double); else its leading number (0.0 without digits) and 1.
int ReadProfileDouble(LPCWSTR section, LPCWSTR key, LPCWSTR file, double& value);
// The result of the profile write of "%d".
BOOL WriteProfileInt(LPCWSTR section, LPCWSTR key, int value, LPCWSTR file);
