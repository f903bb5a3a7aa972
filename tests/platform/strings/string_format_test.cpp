#include "plat/string_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "plat/utf8.h"
#include "win/cstring.h"

namespace {

// The C library, in the C locale the tests run in, is the oracle for everything the two
// libraries print alike. Its format only differs in spelling the 64-bit modifier.
template <typename... Args>
std::string cLibrary(std::string format, Args... args) {
  for (std::size_t at; (at = format.find("I64")) != std::string::npos;) format.replace(at, 3, "ll");
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, format.c_str(), args...);
  return buffer;
}

template <typename T>
auto wideArgument(T value) {
  if constexpr (std::is_same_v<T, const char*>) {
    return plat::fromUtf8(value);
  } else {
    return value;
  }
}

template <typename... Args>
void expectLikeCLibrary(const char* format, Args... args) {
  SCOPED_TRACE(format);
  const std::string expected = cLibrary(format, args...);
  EXPECT_EQ(plat::formatNarrowString(format, args...), expected);
  EXPECT_EQ(plat::toUtf8(plat::formatString(plat::fromUtf8(format), wideArgument(args)...)), expected);
}

TEST(StringFormat, PrintsLikeTheCLibrary) {
  // Integers: flags, width, precision, star, lengths.
  expectLikeCLibrary("%d|%i|%u", 42, -42, 42u);
  expectLikeCLibrary("[%5d][%-5d][%05d][%+d][% d][%+05d]", 42, 42, -42, 42, 42, -42);
  expectLikeCLibrary("[%.3d][%8.3d][%-8.3d][%08.3d][%.0d][%5.0d]", 7, -7, 7, 7, 0, 0);
  expectLikeCLibrary("%x %X %o %#x %#X %#o %#o %#x", 255u, 255u, 8u, 255u, 255u, 8u, 0u, 0u);
  expectLikeCLibrary("%04X %02X %X.%02X %04Xh %04x", 0x1A2Bu, 0xAu, 0x1u, 0x5u, 0xBEEFu, 0x3u);
  expectLikeCLibrary("[%*d][%-*d][%.*d][%*.*d]", 6, 42, 6, 42, 4, 42, 7, 3, 42);
  expectLikeCLibrary("[%*d][%.*d]", -6, 42, -1, 42);  // negative width: left; negative precision: none
  expectLikeCLibrary("%hd %hu %hhd %hhu", 70000, 70000, 300, 300);
  expectLikeCLibrary("%I64d %I64u %I64x %lld", INT64_MIN, UINT64_MAX, 0x123456789ABCDEFll, 9000000000ll);
  expectLikeCLibrary("%d %d", INT32_MIN, INT32_MAX);
  // Characters and text.
  expectLikeCLibrary("[%c][%3c][%-3c]", 'A', 'b', 'c');
  expectLikeCLibrary("[%s][%8s][%-8s][%.2s][%8.2s][%s]", "abc", "abc", "abc", "abc", "abc", "");
  expectLikeCLibrary("100%% done, %d%%", 5);
  // Floating point, including the rounding of halves and the %g style switch.
  expectLikeCLibrary("%f %.2f %.0f %#.0f %.1f %.1f", 3.14159, 2.5, 2.5, 2.0, 0.25, 0.35);
  expectLikeCLibrary("%e %.3E %.0e %#.0e %E", 12345.678, 0.00012345, 5e10, 5e10, 0.0);
  expectLikeCLibrary("%g %g %g %g %g %g", 100000.0, 1000000.0, 0.0001, 0.00001, 1.5, 0.0);
  expectLikeCLibrary("%G %.7G %.7G %.7G %.7G", 1e-10, 3.1415927, 1.0 / 3.0, 12345678.0, 2.5);
  expectLikeCLibrary("%#g %#.3g %.0g %.1g %g", 1.0, 100.0, 123.0, 0.95, -0.0);
  expectLikeCLibrary("%+.1f %+.1f % .2f %010.3f %-10.2f| %+08.2e", 12.34, -0.04, 1.0, -3.14159, 2.5, 1234.5);
  expectLikeCLibrary("%f %e %g %.2f", 1e300, 1e-300, 1e300, 123456789012.345);
  expectLikeCLibrary("%f %F %e %G %5.1f %-6f| %+f", HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL, NAN, -HUGE_VAL,
                     NAN);
  expectLikeCLibrary("%.2f %.20f %.15g %.17g", 1.005, 0.1, 0.1, 0.1);
  expectLikeCLibrary("%010.2f %010e", HUGE_VAL, -HUGE_VAL);
}

TEST(StringFormat, FloatsMatchTheCLibraryOverRandomValues) {
  std::mt19937_64 random(20261214);
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  const char* formats[] = {"%f",   "%.2f",  "%.1f", "%e",    "%.3e",  "%g",
                           "%.7G", "%.12g", "%#g",  "%+.0f", "%12.4e"};
  for (int i = 0; i < 3000; ++i) {
    double value = mantissa(random) * std::pow(10.0, exponent(random));
    if (i % 3 == 0) value = static_cast<float>(value);  // the parameter files print floats
    for (const char* format : formats) {
      ASSERT_EQ(plat::formatNarrowString(format, value), cLibrary(format, value)) << format << " " << value;
    }
  }
}

TEST(StringFormat, WideFormatsTakeWideTextWhateverItsType) {
  const CString model(u"VemoQuad");
  const std::u16string serial = u"SN0012";
  EXPECT_EQ(plat::formatString(u"VID: %04X,  PID: %04X, Model: %s, FW Ver.: %X.%02X, Serial: %s", 0x1234,
                               0x0A, model, 2, 5, serial),
            u"VID: 1234,  PID: 000A, Model: VemoQuad, FW Ver.: 2.05, Serial: SN0012");
  const char16_t* literal = u"L";
  WCHAR buffer[] = u"buf";
  EXPECT_EQ(plat::formatString(u"%s %ws %ls %s %S %hs %s", literal, buffer, model, std::string("narrow"),
                               "n2", "n3", static_cast<const char16_t*>(nullptr)),
            u"L buf VemoQuad narrow n2 n3 (null)");
  // Width and precision count UTF-16 units of the text, not bytes.
  EXPECT_EQ(plat::formatString(u"[%6s][%.2s][%-4s]", u"最大値", u"最大値", CString("遮断")),
            u"[   最大値][最大][遮断  ]");
  EXPECT_EQ(plat::formatString(u"%c%C%c", u'日', 'x', 0x41), u"日xA");
  // Wide text in a narrow format comes out as UTF-8.
  EXPECT_EQ(plat::formatNarrowString("%s=%ws", model, u"値"), "VemoQuad=値");
}

TEST(StringFormat, IntegerWidthFollowsTheWindowsLengthModifiers) {
  // Without a modifier and with l the value is a 32-bit int, as on Windows; the argument's own
  // type does not widen it.
  EXPECT_EQ(plat::formatString(u"%d %u %x %ld", 0xFFFFFFFFu, -1, -1, 0x100000005LL),
            u"-1 4294967295 ffffffff 5");
  EXPECT_EQ(plat::formatString(u"%I64d %I64x %lld", 0x100000005LL, -1, -5),
            u"4294967301 ffffffffffffffff -5");
  EXPECT_EQ(plat::formatString(u"%hd %hx %hhu", 70000, -1, 257), u"4464 ffff 1");
  // Enums, bools and chars are integers.
  enum class Kind { Three = 3 };
  EXPECT_EQ(plat::formatString(u"%d %d %d", Kind::Three, true, 'A'), u"3 1 65");
  // A float given to %d truncates, an integer given to %f converts.
  EXPECT_EQ(plat::formatString(u"%d %.1f", 2.9, 7), u"2 7.0");
}

TEST(StringFormat, PointerPrintsAllItsDigitsInUpperCase) {
  int object = 0;
  const std::string expected = [&] {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&object)));
    return std::string(buffer);
  }();
  EXPECT_EQ(plat::formatNarrowString("%p", static_cast<const void*>(&object)), expected);
  EXPECT_EQ(plat::formatNarrowString("%p", nullptr), std::string(2 * sizeof(void*), '0'));
}

TEST(StringFormat, MalformedFormatsLoseNoText) {
  // A conversion with no argument prints nothing; extra arguments are ignored.
  EXPECT_EQ(plat::formatString(u"a=%d b=%d.", 1), u"a=1 b=.");
  EXPECT_EQ(plat::formatString(u"%d", 1, 2), u"1");
  // Unknown conversions and a trailing % are kept as written.
  EXPECT_EQ(plat::formatString(u"%y %k 50%", 1), u"%y %k 50%");
  EXPECT_EQ(plat::formatString(u"%n"), u"%n");
  // A wide character is never a flag or a conversion, whatever its low byte ("-" here).
  EXPECT_EQ(plat::formatString(u"%\u012D5d", 7), u"%\u012D5d");
  // Absurd widths are capped instead of allocating gigabytes.
  EXPECT_LE(plat::formatString(u"%999999999d", 1).size(), std::size_t{1} << 16);
  EXPECT_EQ(plat::formatString(u"no conversions"), u"no conversions");
}

}  // namespace
