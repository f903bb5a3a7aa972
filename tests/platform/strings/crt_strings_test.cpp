/*
 * Tests the Windows-style C runtime string functions on UTF-16 text. It covers the bounded
 * formatters swprintf_s, _snwprintf_s, sprintf_s and _snprintf_s, and the parsers wcstol, wcstoul,
 * wcstod and the _wto* family. The parsing tests run one table of cases through several functions,
 * so those functions must agree on both the value and the number of characters consumed.
 */
#include "win/crt_strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "win/cstring.h"

namespace {

TEST(WideBufferFormat, FitsOrReportsMinusOne) {
  WCHAR buffer[8];
  // The two-argument form takes its size from the array, 8 units here. The return leaves out the
  // terminator, so "12-ab" gives 5.
  EXPECT_EQ(swprintf_s(buffer, u"%d-%s", 12, u"ab"), 5);
  EXPECT_EQ(std::u16string_view(buffer), u"12-ab");
  EXPECT_EQ(swprintf_s(buffer, u"%s", u"1234567"), 7);  // exactly fills with the terminator
  // Too long: the buffer is left empty rather than overrun.
  EXPECT_EQ(swprintf_s(buffer, u"%s", u"12345678"), -1);
  EXPECT_EQ(buffer[0], 0);
  // A null buffer or a zero size fails with -1.
  EXPECT_EQ(swprintf_s(static_cast<WCHAR*>(nullptr), 8, u"x"), -1);
  EXPECT_EQ(swprintf_s(buffer, std::size_t{0}, u"x"), -1);
}

TEST(WideBufferFormat, SnwprintfTruncatesWhenAsked) {
  WCHAR buffer[8];
  // _TRUNCATE keeps as much as fits, 7 units plus the terminator in 8, and still returns -1 to
  // show the text was cut.
  EXPECT_EQ(_snwprintf_s(buffer, _TRUNCATE, u"%s", u"0123456789"), -1);
  EXPECT_EQ(std::u16string_view(buffer), u"0123456");
  // A count of 3 limits the output to three units even though the buffer holds 8, so 12345 becomes
  // "123" and the call returns -1.
  EXPECT_EQ(_snwprintf_s(buffer, 3, u"%d", 12345), -1);
  EXPECT_EQ(std::u16string_view(buffer), u"123");
  // When the output fits within the count, the return is its length.
  EXPECT_EQ(_snwprintf_s(buffer, 3, u"%d", 12), 2);
  EXPECT_EQ(std::u16string_view(buffer), u"12");
  // A count beyond the buffer does not allow an overrun.
  EXPECT_EQ(_snwprintf_s(buffer, 8, 100, u"%s", u"0123456789"), -1);
  EXPECT_EQ(buffer[0], 0);
  // A serial number read into a buffer and copied with "%ws" into at most 32 characters.
  WCHAR serial[32];
  const WCHAR raw[] = u"A1B2C3";
  // The count 32 matches the size of serial. The 6-unit text fits, so even with _TRUNCATE the
  // return is 6.
  EXPECT_EQ(_snwprintf_s(serial, 32, _TRUNCATE, u"%ws", raw), 6);
  EXPECT_EQ(CString(serial), u"A1B2C3");
}

TEST(WideBufferFormat, NarrowVariantsWriteUtf8) {
  char buffer[16];
  // The narrow forms count bytes, and "Key = 7\r\n" is 9 bytes.
  EXPECT_EQ(sprintf_s(buffer, "%s = %d\r\n", "Key", 7), 9);
  EXPECT_EQ(std::string(buffer), "Key = 7\r\n");
  // %ws converts wide text to UTF-8, so this one UTF-16 unit becomes 3 bytes.
  EXPECT_EQ(sprintf_s(buffer, "%ws", u"値"), 3);
  EXPECT_EQ(std::string(buffer), "値");
  // With 16 bytes, _TRUNCATE keeps the first 15 characters and the terminator.
  EXPECT_EQ(_snprintf_s(buffer, _TRUNCATE, "%s", "0123456789abcdefghij"), -1);
  EXPECT_EQ(std::string(buffer), "0123456789abcde");
}

TEST(WideNumberParsing, IntegersStopAtTheFirstNonDigit) {
  struct Case {
    const char16_t* text;
    int base;
    LONG value;
    int used;  // characters consumed
  };
  // Each row gives the text, the base, the expected value and how far end moves. A used of 0 means
  // end is left at the start of the text. The ideographic space counts as leading whitespace,
  // "017" in base 0 is read as octal 15, and an out-of-range value clamps but still consumes every
  // digit.
  const Case cases[] = {
      {u"42", 10, 42, 2},
      {u"  -17abc", 10, -17, 5},
      {u"+7", 10, 7, 2},
      {u"\u3000\t 8", 10, 8, 4},
      {u"12.7", 10, 12, 2},
      {u"abc", 10, 0, 0},
      {u"", 10, 0, 0},
      {u"-", 10, 0, 0},
      {u"0x1F", 16, 31, 4},
      {u"1f", 16, 31, 2},
      {u"0x1F", 0, 31, 4},
      {u"017", 0, 15, 3},
      {u"0x", 16, 0, 1},  // only the 0 is a number
      {u"0xg", 0, 0, 1},
      {u"101", 2, 5, 3},
      {u"2147483647", 10, 2147483647, 10},
      {u"2147483648", 10, std::numeric_limits<LONG>::max(), 10},
      {u"-2147483648", 10, std::numeric_limits<LONG>::min(), 11},
      {u"-99999999999999999999999", 10, std::numeric_limits<LONG>::min(), 24},
      {u"5", 1, 0, 0},  // no such base
  };
  for (const Case& c : cases) {
    WCHAR* end = nullptr;
    EXPECT_EQ(wcstol(c.text, &end, c.base), c.value)
        << std::string(c.text, c.text + std::u16string_view(c.text).size());
    EXPECT_EQ(end - c.text, c.used) << std::string(c.text, c.text + std::u16string_view(c.text).size());
    // _wtoi and _wtol take no base, so they are checked only on the base-10 rows, clamping
    // included.
    if (c.base == 10) {
      EXPECT_EQ(_wtoi(c.text), c.value);
      EXPECT_EQ(_wtol(c.text), c.value);
    }
  }
  // wcstoul accepts a leading minus and wraps it in unsigned arithmetic, so -1 gives 4294967295. A
  // value past 32 bits clamps to that same maximum.
  EXPECT_EQ(wcstoul(u"-1", nullptr, 10), 4294967295u);
  EXPECT_EQ(wcstoul(u"4294967296", nullptr, 10), 4294967295u);
  EXPECT_EQ(wcstoul(u"0xFFFFFFFF", nullptr, 0), 4294967295u);
  // A null pointer gives 0.
  EXPECT_EQ(_wtoi(nullptr), 0);
}

TEST(WideNumberParsing, DoublesReadTheLeadingNumberAndReportItsEnd) {
  struct Case {
    const char16_t* text;
    double value;
    int used;
  };
  // Each row gives the text, the value and the units consumed. "1e" stops before the e because no
  // exponent digits follow, and "0x10" is read as hexadecimal 16.
  const Case cases[] = {
      {u"2.5", 2.5, 3},
      {u"  -1.5e3xyz", -1500, 8},
      {u".5", 0.5, 2},
      {u"7.", 7, 2},
      {u"1,5", 1, 1},  // the decimal point is '.', whatever the locale
      {u"+3.25abc", 3.25, 5},
      {u"\u30001.0", 1, 4},
      {u"0x10", 16, 4},
      {u"1e", 1, 1},
      {u"abc", 0, 0},
      {u"", 0, 0},
      {u"3.1415927\u5186", 3.1415927, 9},
  };
  for (const Case& c : cases) {
    WCHAR* end = nullptr;
    EXPECT_EQ(wcstod(c.text, &end), c.value) << CString(c.text).toUtf8();
    EXPECT_EQ(end - c.text, c.used) << CString(c.text).toUtf8();
    EXPECT_EQ(_wtof(c.text), c.value);
  }
  // Overflow and NaN are checked with isinf and isnan rather than in the table, because NaN never
  // compares equal to itself.
  EXPECT_TRUE(std::isinf(wcstod(u"1e400", nullptr)));
  EXPECT_TRUE(std::isnan(wcstod(u"nan", nullptr)));
  EXPECT_EQ(_wtof(nullptr), 0);
}

}  // namespace
