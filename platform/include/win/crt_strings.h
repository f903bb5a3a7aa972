#pragma once

// The C library's wide-string calls the programs make, over UTF-16 and always in the C locale:
// formatting into fixed buffers (the _s family) and reading numbers from text. Narrow buffers
// hold UTF-8.
#include <cstddef>
#include <string_view>

#include "plat/string_format.h"
#include "win/types.h"

constexpr std::size_t _TRUNCATE = static_cast<std::size_t>(-1);

namespace plat {

// What the wide C library counts as white space when it skips or trims: the ASCII spaces and the
// ideographic space of Japanese and Chinese text.
inline constexpr std::u16string_view kWideSpaces = u" \t\n\v\f\r\u3000";

// Copies formatted text into a caller's buffer by the rules of the _s functions: at most
// maxCount characters and a terminator. Longer text is cut and -1 returned when truncation is
// allowed; otherwise the buffer is left empty and -1 returned (where the Windows library would
// stop the program). A null buffer or size 0 gives -1.
int copyFormatted(char16_t* buffer, std::size_t size, std::size_t count, std::u16string_view text);
int copyFormatted(char* buffer, std::size_t size, std::size_t count, std::string_view text);

}  // namespace plat

template <typename... Args>
int swprintf_s(WCHAR* buffer, std::size_t size, LPCWSTR format, const Args&... args) {
  return plat::copyFormatted(buffer, size, size, plat::formatString(format ? format : u"", args...));
}
template <std::size_t N, typename... Args>
int swprintf_s(WCHAR (&buffer)[N], LPCWSTR format, const Args&... args) {
  return swprintf_s(buffer, N, format, args...);
}
// count is the most characters to write, or _TRUNCATE for as many as fit.
template <typename... Args>
int _snwprintf_s(WCHAR* buffer, std::size_t size, std::size_t count, LPCWSTR format, const Args&... args) {
  return plat::copyFormatted(buffer, size, count, plat::formatString(format ? format : u"", args...));
}
template <std::size_t N, typename... Args>
int _snwprintf_s(WCHAR (&buffer)[N], std::size_t count, LPCWSTR format, const Args&... args) {
  return _snwprintf_s(buffer, N, count, format, args...);
}

template <typename... Args>
int sprintf_s(char* buffer, std::size_t size, const char* format, const Args&... args) {
  return plat::copyFormatted(buffer, size, size, plat::formatNarrowString(format ? format : "", args...));
}
template <std::size_t N, typename... Args>
int sprintf_s(char (&buffer)[N], const char* format, const Args&... args) {
  return sprintf_s(buffer, N, format, args...);
}
template <typename... Args>
int _snprintf_s(char* buffer, std::size_t size, std::size_t count, const char* format, const Args&... args) {
  return plat::copyFormatted(buffer, size, count, plat::formatNarrowString(format ? format : "", args...));
}
template <std::size_t N, typename... Args>
int _snprintf_s(char (&buffer)[N], std::size_t count, const char* format, const Args&... args) {
  return _snprintf_s(buffer, N, count, format, args...);
}

// Integers read as on Windows, where long is 32 bits: white space, a sign, then digits (base 0
// picks 8, 10 or 16 from the prefix). Out-of-range values give the nearest limit. end, when
// given, points after the last character used, or at text when no number was read. A null text
// reads 0.
LONG wcstol(LPCWSTR text, WCHAR** end, int base);
ULONG wcstoul(LPCWSTR text, WCHAR** end, int base);
// The C library's string-to-double on the C locale: leading numeric part, decimal point '.'.
double wcstod(LPCWSTR text, WCHAR** end);
// The leading decimal integer (stopping at the first non-digit) or the leading number; 0 if none.
int _wtoi(LPCWSTR text);
LONG _wtol(LPCWSTR text);
double _wtof(LPCWSTR text);
