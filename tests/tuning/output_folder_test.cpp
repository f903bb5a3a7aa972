// Where the tuning wizard keeps its files: the output folder from a base, a suffix and the day,
// and the serial turned into a file-name part that reads back to it.
#include "tuning/output_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "plat/paths.h"
#include "support/serial_file_name.h"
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

CString Name(const std::u16string& serial) {
  return SerialFileName(CString(serial.data(), static_cast<int>(serial.size())));
}

// The serial back from its name, decoded on its own terms.
std::u16string Decoded(const CString& name) {
  return test_support::serialFromFileName(name.str());
}

std::string Narrow(const CString& name) {
  return name.toUtf8();
}

TEST(SerialFileName, EscapesWhatNoFileSystemTakesAndKeepsTheRest) {
  struct Case {
    std::u16string serial;
    std::u16string name;
  };
  const Case cases[] = {
      {u"SIM000000001", u"SIM000000001"},
      {u"AB-12_cd", u"AB-12_cd"},
      // Three serials, three files.
      {u"AB/12", u"AB%2F12"},
      {u"AB:12", u"AB%3A12"},
      {u"AB_12", u"AB_12"},
      {u"..\\..\\Windows\\x", u"%2E.%5C..%5CWindows%5Cx"},
      {u"/etc/passwd", u"%2Fetc%2Fpasswd"},
      {u"C:\\boot", u"C%3A%5Cboot"},
      {u"a b\tc\r\nd", u"a b%09c%0D%0Ad"},
      {std::u16string(u"x\0y", 3), u"x%00y"},
      {u"v1.2 (rev #3) & co.", u"v1.2 (rev #3) & co."},
      {u"<*?\"|>", u"%3C%2A%3F%22%7C%3E"},
      {u"100%", u"100%25"},
      {u".profile", u"%2Eprofile"},  // not hidden
      {u"..", u"%2E."},
      {u"序列号7", u"序列号7"},
      {u"Zähler", u"Zähler"},
      {u"a\u00A0b\u202Ec\x7F", u"a%C2%A0b%E2%80%AEc%7F"},  // no-break space, bidi override, DEL
      {u"\U0001F600", u"%F0%9F%98%80"},
      {u"\xD800x", u"%ED%A0%80x"},  // a lone surrogate
      // A sensor without a serial.
      {u"", u""},
  };
  for (const Case& c : cases) {
    const CString name = Name(c.serial);
    SCOPED_TRACE(Narrow(name));
    EXPECT_EQ(std::u16string(name.GetString()), c.name);
    EXPECT_EQ(Decoded(name), c.serial);
  }
}

// Different serials never share a file: every name reads back to its serial, and a name cut for
// length ends in a way no whole name does.
TEST(SerialFileName, DifferentSerialsGiveDifferentNamesWithinTheNameLimit) {
  std::set<std::u16string> names;
  const std::u16string parts[] = {u"A", u"/", u"_", u":", u"%", u"%2F", u".", u" ", u"\u00E9", u"\x01"};
  for (const auto& a : parts)
    for (const auto& b : parts)
      for (const auto& c : parts) {
        const std::u16string serial = a + b + c;
        const CString name = Name(serial);
        EXPECT_EQ(Decoded(name), serial);
        EXPECT_TRUE(names.insert(name.GetString()).second) << Narrow(name);
      }

  const std::u16string longSerials[] = {std::u16string(300, u'7'), std::u16string(299, u'7') + u"8",
                                        std::u16string(126, u'\u00E9') + u"/", std::u16string(120, u'/')};
  for (const auto& serial : longSerials) {
    const std::string name = Narrow(Name(serial));
    SCOPED_TRACE(name);
    EXPECT_LE(name.size(), static_cast<std::size_t>(kSerialNameBytes));
    EXPECT_LE(name.size() + std::string("_adjusted.prm").size(), static_cast<std::size_t>(NAME_MAX));
    EXPECT_EQ(name.find("%-"), name.size() - 18);
    EXPECT_TRUE(names.insert(Name(serial).GetString()).second);
  }
  EXPECT_EQ(Narrow(Name(std::u16string(200, u'7'))), std::string(200, '7'));  // at the limit: whole
}

}  // namespace
