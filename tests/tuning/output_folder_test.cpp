// Where the tuning wizard keeps its files: the output folder from a base, a suffix and the day,
// and the serial turned into a plain file-name part.
#include "tuning/output_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "plat/paths.h"
#include "testkit/session.h"
#include "win/profile.h"

namespace {

class OutputFolder : public ::testing::Test {
 protected:
  void SetUp() override { session.setLocalTime(SYSTEMTIME{2028, 2, 0, 29, 23, 59, 58, 0}); }
  std::u16string program() const { return plat::windowsPath(session.sandbox()) + u"\\"; }

  testkit::Session session;
};

TEST_F(OutputFolder, BaseSuffixAndDayMakeTheFolderUnderTheProgramFolderUnlessAbsolute) {
  const std::u16string elsewhere = plat::windowsPath(session.sandbox() / "elsewhere");
  struct Case {
    const char16_t* base;
    const char16_t* suffix;
    int withDate;
    std::u16string folder;
  };
  const Case cases[] = {
      {u"result", nullptr, 1, program() + u"result20280229\\"},
      {u"result\\", nullptr, 1, program() + u"result20280229\\"},
      {u"logs", u"_R", 0, program() + u"logs_R\\"},
      {u"logs\\", u"_R", 1, program() + u"logs_R20280229\\"},
      {nullptr, nullptr, 0, program()},
      // A base from the root of a drive or of the file system is taken as it is.
      {elsewhere.c_str(), nullptr, 1, elsewhere + u"20280229\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder.begin(), c.folder.end()));
    CString path;
    EXPECT_TRUE(BuildOutputFolder(c.base, c.suffix, c.withDate, path));
    EXPECT_EQ(std::u16string(path.GetString()), c.folder);
    EXPECT_TRUE(std::filesystem::is_directory(plat::nativePath(std::u16string_view(c.folder))));
  }
}

TEST_F(OutputFolder, AFolderThatCannotBeMadeIsReportedWithItsPath) {
  std::ofstream(session.sandbox() / "result20280229", std::ios::binary) << "a file in the way";
  CString path;
  EXPECT_FALSE(BuildOutputFolder(u"result", nullptr, 1, path));
  EXPECT_EQ(std::u16string(path.GetString()), program() + u"result20280229\\");
}

TEST(SerialFileName, KeepsLettersDigitsDashAndUnderscoreOnly) {
  struct Case {
    std::u16string serial;
    std::u16string name;
  };
  const Case cases[] = {
      {u"SIM000000001", u"SIM000000001"},
      {u"AB-12_cd", u"AB-12_cd"},
      {u"..\\..\\Windows\\x", u"______Windows_x"},
      {u"/etc/passwd", u"_etc_passwd"},
      {u"C:\\boot", u"C__boot"},
      {u"a b\tc\r\nd", u"a_b_c__d"},
      {std::u16string(u"x\0y", 3), u"x_y"},
      {u".profile", u"_profile"},
      {u"序列号7", u"___7"},
      // Nothing that names anything: one fixed name.
      {u"", u"unknown"},
      {u"..", u"unknown"},
      {u"--__", u"unknown"},
      {u"\x01\x02", u"unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    EXPECT_EQ(std::u16string(
                  SerialFileName(CString(c.serial.data(), static_cast<int>(c.serial.size()))).GetString()),
              c.name);
  }
  const CString longSerial(u'7', 300);
  EXPECT_EQ(SerialFileName(longSerial).GetLength(), kSerialNameLength);
}

}  // namespace
