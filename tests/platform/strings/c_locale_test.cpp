#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "plat/string_format.h"
#include "win/crt_strings.h"
#include "win/cstring.h"

namespace {

// Builds a German locale (decimal comma) in a temporary folder and puts the whole process in
// it, then back to C. Machines without locale sources skip the test.
class CommaDecimalLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("plat-locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (folder_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    (void)std::system(command.c_str());  // warnings give a non-zero status with a usable locale
    setenv("LOCPATH", folder_.c_str(), 1);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no comma-decimal locale can be built here";
  }
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
};

TEST_F(CommaDecimalLocale, NumbersStillFormatAndParseWithAPoint) {
  char native[32];
  std::snprintf(native, sizeof native, "%.2f", 1.5);
  ASSERT_STREQ(native, "1,50") << "the locale is not in force, so the test proves nothing";

  EXPECT_EQ(plat::formatString(u"%.2f %g %e %.7G %+.1f", 1.5, 0.25, 1e5, 2.5f, -0.5),
            u"1.50 0.25 1.000000e+05 2.5 -0.5");
  EXPECT_EQ(plat::formatNarrowString("%f", 3.0), "3.000000");
  CString text;
  text.Format(u"Auto sampled in %.1f sec.", 2.25);
  EXPECT_EQ(text, u"Auto sampled in 2.2 sec.");
  WCHAR* end = nullptr;
  const char16_t* comma = u"1,5";
  EXPECT_EQ(wcstod(comma, &end), 1.0);
  EXPECT_EQ(end, comma + 1);
  EXPECT_EQ(_wtof(u"2.75"), 2.75);
}

}  // namespace
