/*
 * Provides the CRT's wide string-to-number parsers and bounded copies of formatted text. wcstol
 * and wcstoul share parseInteger, which skips spaces, reads a sign, picks the base from a 0x or 0
 * prefix and returns a saturated magnitude. Each caller then clamps that magnitude to its own
 * type. wcstod copies the ASCII run into a narrow string and parses it with strtod_l in the C
 * locale, so the decimal point never follows the process locale.
 */
#include "win/crt_strings.h"

#include <locale.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace plat {
namespace {

// Returns the copied length, or -1 when the text does not fit. With count _TRUNCATE, or a count
// below size, the part that fits is kept; otherwise the buffer is left empty. Example: size 4 with
// _TRUNCATE and text "hello" copies "hel" and returns -1.
template <typename C>
int copyInto(C* buffer, std::size_t size, std::size_t count, std::basic_string_view<C> text) {
  if (!buffer || size == 0) return -1;
  const bool truncate = count == _TRUNCATE || count < size;
  const std::size_t limit = count < size ? count : size - 1;
  if (text.size() > limit) {
    const std::size_t kept = truncate ? limit : 0;
    std::copy_n(text.data(), kept, buffer);
    buffer[kept] = C(0);
    return -1;
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = C(0);
  return static_cast<int>(text.size());
}

const char16_t* skipSpaces(const char16_t* p) {
  while (*p && kWideSpaces.find(*p) != std::u16string_view::npos) ++p;
  return p;
}

// 99 marks a non-digit. It is at least as large as every allowed base (2 to 36), so the digit loop
// stops there.
int digitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  return 99;
}

struct ParsedInteger {
  std::uint64_t magnitude = 0;  // saturates at the 64-bit maximum
  bool negative = false;
  const char16_t* end = nullptr;  // where reading stopped; the text itself when nothing was read
};

ParsedInteger parseInteger(const char16_t* text, int base) {
  ParsedInteger result;
  result.end = text;
  // An invalid base reads nothing and leaves end at the text.
  if (base != 0 && (base < 2 || base > 36)) return result;
  const char16_t* p = skipSpaces(text);
  if (*p == u'+' || *p == u'-') result.negative = *p++ == u'-';
  // The prefix counts only when a hex digit follows it. With base 0, "0x" alone therefore reads as
  // octal 0 and stops at the x.
  const bool hexPrefix = p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && digitValue(p[2]) < 16;
  if ((base == 0 || base == 16) && hexPrefix) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    base = p[0] == u'0' ? 8 : 10;
  }
  const char16_t* digits = p;
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  for (int digit; (digit = digitValue(*p)) < base; ++p) {
    const auto b = static_cast<std::uint64_t>(base);
    // Saturating step. Once magnitude*base+digit would pass 2^64-1, the magnitude sticks at the
    // maximum and later digits keep it there.
    result.magnitude = result.magnitude > (kMax - static_cast<std::uint64_t>(digit)) / b
                           ? kMax
                           : result.magnitude * b + digit;
  }
  // Spaces or a sign with no digits after them leave end at the start of the text, before the
  // skipped spaces.
  if (p != digits) result.end = p;
  return result;
}

template <typename T>
void setEnd(T** end, const char16_t* at) {
  if (end) *end = const_cast<T*>(at);
}

locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

int copyFormatted(char16_t* buffer, std::size_t size, std::size_t count, std::u16string_view text) {
  return copyInto(buffer, size, count, text);
}

int copyFormatted(char* buffer, std::size_t size, std::size_t count, std::string_view text) {
  return copyInto(buffer, size, count, text);
}

}  // namespace plat

LONG wcstol(LPCWSTR text, WCHAR** end, int base) {
  if (!text) return 0;
  const auto parsed = plat::parseInteger(text, base);
  plat::setEnd(end, parsed.end);
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<LONG>::max());
  if (parsed.negative) {
    // Out-of-range magnitudes clamp to LONG's limits. With a 32-bit LONG, "-2147483648" has
    // magnitude 2147483648, which is above the maximum, and returns LONG's minimum, which is also
    // its exact value.
    return parsed.magnitude > kMax ? std::numeric_limits<LONG>::min() : -static_cast<LONG>(parsed.magnitude);
  }
  return parsed.magnitude > kMax ? std::numeric_limits<LONG>::max() : static_cast<LONG>(parsed.magnitude);
}

ULONG wcstoul(LPCWSTR text, WCHAR** end, int base) {
  if (!text) return 0;
  const auto parsed = plat::parseInteger(text, base);
  plat::setEnd(end, parsed.end);
  constexpr auto kMax = std::numeric_limits<ULONG>::max();
  // Saturation happens before negation, so "-99999999999" gives ULONG's maximum rather than the
  // negated value, while "-1" gives all bits set.
  if (parsed.magnitude > kMax) return kMax;
  // As in C, a minus sign negates in the unsigned type.
  const auto value = static_cast<ULONG>(parsed.magnitude);
  return parsed.negative ? static_cast<ULONG>(0u - value) : value;
}

double wcstod(LPCWSTR text, WCHAR** end) {
  if (!text) return 0;
  const char16_t* start = plat::skipSpaces(text);
  // Numbers are ASCII, so the ASCII run after the spaces holds the whole candidate and maps one
  // to one onto the narrow copy.
  std::string narrow;
  // Copying stops at the terminator or the first non-ASCII unit.
  for (const char16_t* p = start; *p > 0 && *p < 0x80; ++p) narrow += static_cast<char>(*p);
  char* narrowEnd = nullptr;
  const double value = strtod_l(narrow.c_str(), &narrowEnd, plat::cLocale());
  const auto used = narrowEnd - narrow.c_str();
  // used counts the narrow characters consumed. Because the copy maps one to one, start+used is
  // the matching wide position; when nothing parses, end falls back to the original text.
  plat::setEnd(end, used > 0 ? start + used : text);
  return value;
}

// Base 10 only, and a result of 0 cannot be told apart from unreadable text.
int _wtoi(LPCWSTR text) {
  return wcstol(text, nullptr, 10);
}
LONG _wtol(LPCWSTR text) {
  return wcstol(text, nullptr, 10);
}
double _wtof(LPCWSTR text) {
  return wcstod(text, nullptr);
}
