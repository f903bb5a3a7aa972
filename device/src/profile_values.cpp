#include "device/profile_values.h"

#include <cmath>

#include "win/crt_strings.h"
#include "win/profile.h"

int ProfileKeyExists(LPCWSTR section, LPCWSTR key, LPCWSTR file) {
  WCHAR probe[10];
  return GetPrivateProfileStringW(section, key, u"", probe, 10, file) > 0 ? 1 : 0;
}

int ReadProfileInt(LPCWSTR section, LPCWSTR key, LPCWSTR file, int& value) {
  if (!ProfileKeyExists(section, key, file)) return 0;
  value = static_cast<int>(GetPrivateProfileIntW(section, key, 0, file));
  return 1;
}

int ReadProfileDouble(LPCWSTR section, LPCWSTR key, LPCWSTR file, double& value) {
  if (!ProfileKeyExists(section, key, file)) return 0;
  WCHAR text[80];
  GetPrivateProfileStringW(section, key, u"", text, 80, file);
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
