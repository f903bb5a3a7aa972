/*
 * Thin helpers over the Windows private-profile (INI) functions. They test whether a key or a
 * section is present, read an integer clamped to int with a status, read a finite double and write
 * an integer as decimal text.
 */
#include "device/profile_values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "plat/profile_number.h"
#include "win/crt_strings.h"
#include "win/profile.h"

int ProfileKeyExists(LPCWSTR section, LPCWSTR key, LPCWSTR file) {
  WCHAR probe[10];
  // A key whose value is empty copies no characters and so counts as absent. The small buffer only
  // needs to show that something was copied.
  return GetPrivateProfileStringW(section, key, u"", probe, 10, file) > 0 ? 1 : 0;
}

int ProfileSectionHasKeys(LPCWSTR section, LPCWSTR file) {
  WCHAR names[4];
  // With a null key the call copies the section's key names, so any key at all gives a nonzero
  // length.
  return GetPrivateProfileStringW(section, nullptr, u"", names, 4, file) > 0 ? 1 : 0;
}

int ReadProfileInt(LPCWSTR section, LPCWSTR key, LPCWSTR file, int& value) {
  const std::optional<std::int64_t> number = plat::readProfileNumber(section, key, file);
  if (!number) return kProfileIntAbsent;
  constexpr std::int64_t kLow = std::numeric_limits<int>::min();
  constexpr std::int64_t kHigh = std::numeric_limits<int>::max();
  // Out-of-range numbers are still stored, held at the nearer end: 3000000000 is stored as
  // INT_MAX, and the status reports kProfileIntOutOfRange.
  value = static_cast<int>(std::clamp(*number, kLow, kHigh));
  return *number < kLow || *number > kHigh ? kProfileIntOutOfRange : kProfileIntRead;
}

int ReadProfileDouble(LPCWSTR section, LPCWSTR key, LPCWSTR file, double& value) {
  if (!ProfileKeyExists(section, key, file)) return 0;
  WCHAR text[80];
  GetPrivateProfileStringW(section, key, u"", text, 80, file);
  // Text that is not a number parses as 0, which is accepted as a value.
  const double number = wcstod(text, nullptr);
  // Infinity and NaN would reach the setters and conversions as values nothing can hold.
  if (!std::isfinite(number)) return 0;
  value = number;
  return 1;
}

BOOL WriteProfileInt(LPCWSTR section, LPCWSTR key, int value, LPCWSTR file) {
  WCHAR text[16];
  swprintf_s(text, u"%d", value);
  return WritePrivateProfileStringW(section, key, text, file);
}
