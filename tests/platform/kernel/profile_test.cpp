/*
 * Tests GetPrivateProfileStringW, GetPrivateProfileIntW and WritePrivateProfileStringW, with
 * plat::readProfileNumber and plat::ProfileReadScope, against small settings files written into a
 * TempFolder. kSettings is one shared text that the read, number, failed-write and read-scope
 * tests all parse, so changing a line of it changes expectations in several tests. The read, write
 * and line tables run each row against a file written afresh, and write rows compare whole files
 * byte for byte, pinning down both what changes and what must stay. Fault hooks are cleared inside
 * each iteration before its checks.
 */
#include "win/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "plat/file_faults.h"
#include "plat/profile_number.h"
#include "plat/profile_read_scope.h"
#include "plat/text_file.h"
#include "support/odd_files.h"
#include "support/temp_folder.h"
#include "win/errors.h"

namespace {

using test_support::readBytes;
using test_support::TempFolder;
using test_support::wide;
using test_support::writeBytes;

// Each line tests one read rule: blanks around name and value, an empty value, matching and
// mismatched quotes, a number followed by text, hex, a non-number, a value longer than a small
// buffer and a commented-out key; [other] repeats the name in another case to show sections are
// kept apart.
const std::string kSettings =
    "; settings\r\n"
    "[Main]\r\n"
    "  Name = Value  \r\n"
    "empty=\r\n"
    "quoted=\"  spaced  \"\r\n"
    "single='x'\r\n"
    "mismatched=\"x'\r\n"
    "number=  -42abc\r\n"
    "hex=0x1F\r\n"
    "text=abc\r\n"
    "long=0123456789ABC\r\n"
    "; key=commented\r\n"
    "[other]\r\n"
    "name=second\r\n";

struct ReadCase {
  const char16_t* section;
  const char16_t* key;
  const char16_t* defaultValue;
  // The buffer size in characters passed to the call; the length of expected is the call's return
  // value.
  DWORD size;
  std::u16string expected;
};

// With size 10 the 13-character long value gives 9 characters, a terminator and a return of 9; a
// default is cut the same way, so size 5 turns the 10-character default into 4 characters.
const ReadCase kReadCases[] = {
    {u"main", u"NAME", u"d", 64, u"Value"},  // names without case, blanks trimmed
    {u"Main", u"empty", u"d", 64, u""},      // an empty value is present
    {u"Main", u"missing", u"dflt", 64, u"dflt"},
    {u"Missing", u"Name", u"dflt", 64, u"dflt"},
    {u"Main", u"missing", nullptr, 64, u""},
    {u"Main", u"quoted", u"", 64, u"  spaced  "},
    {u"Main", u"single", u"", 64, u"x"},
    {u"Main", u"mismatched", u"", 64, u"\"x'"},
    {u"Main", u"; key", u"d", 64, u"d"},        // a comment is no key
    {u"Main", u"long", u"", 10, u"012345678"},  // cut to size - 1
    {u"Main", u"missing", u"0123456789", 5, u"0123"},
    {u"OTHER", u"name", u"", 64, u"second"},
};

TEST(Profile, ReadReturnsValueOrDefaultAsWindowsDoes) {
  TempFolder folder;
  const auto file = wide(folder.path() / "s.ini");
  // The same answers for CR LF and LF line ends.
  for (const bool crlf : {true, false}) {
    std::string text = kSettings;
    // std::erase drops every CR, giving the same text with LF line ends.
    if (!crlf) std::erase(text, '\r');
    writeBytes(folder.path() / "s.ini", text);
    for (const auto& c : kReadCases) {
      SCOPED_TRACE(testing::Message() << "case " << (&c - kReadCases) << (crlf ? " CR LF" : " LF"));
      // Four spare '#' characters past the passed size keep the terminator check in range and show
      // whether a terminator was written at all.
      std::u16string buffer(c.size + 4, u'#');
      const DWORD n =
          GetPrivateProfileStringW(c.section, c.key, c.defaultValue, buffer.data(), c.size, file.c_str());
      // The count excludes the terminator.
      EXPECT_EQ(n, c.expected.size());
      EXPECT_TRUE(buffer.substr(0, n) == c.expected);
      EXPECT_EQ(buffer[n], u'\0');
    }
  }
}

TEST(Profile, MissingFileGivesDefault) {
  TempFolder folder;
  char16_t buffer[16];
  EXPECT_EQ(
      GetPrivateProfileStringW(u"A", u"k", u"def", buffer, 16, wide(folder.path() / "none.ini").c_str()), 3u);
  EXPECT_EQ(std::u16string(buffer), u"def");
  EXPECT_EQ(GetPrivateProfileIntW(u"A", u"k", 7, wide(folder.path() / "none.ini").c_str()), 7u);
}

TEST(Profile, IntTakesTheLeadingNumber) {
  TempFolder folder;
  writeBytes(folder.path() / "s.ini", kSettings);
  const auto file = wide(folder.path() / "s.ini");
  // The cast reads the UINT result as signed; blanks are skipped and digits stop at the first
  // letter, so "  -42abc" gives -42.
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntW(u"Main", u"number", 7, file.c_str())), -42);
  EXPECT_EQ(GetPrivateProfileIntW(u"Main", u"hex", 7, file.c_str()), 31u);
  // A value with no leading digits gives 0, not the default; the default comes only for a missing
  // key or an empty value.
  EXPECT_EQ(GetPrivateProfileIntW(u"Main", u"text", 7, file.c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileIntW(u"Main", u"missing", 7, file.c_str()), 7u);
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntW(u"Main", u"missing", -3, file.c_str())), -3);
  EXPECT_EQ(GetPrivateProfileIntW(u"Main", u"empty", 7, file.c_str()), 7u);
}

// A number is never wrapped into another: GetPrivateProfileIntW holds one beyond 32 bits at the
// nearest end, and readProfileNumber gives it whole.
TEST(Profile, NumbersBeyond32BitsAreNeverWrapped) {
  TempFolder folder;
  writeBytes(
      folder.path() / "n.ini",
      "[N]\r\nbig=4294967312\r\nlow=-4294967280\r\nhex=0x100000010\r\nhuge=99999999999999999999999x\r\n"
      "tiny=-99999999999999999999999\r\ntop=4294967295\r\nbottom=-2147483648\r\nplain=+17\r\n");
  const auto file = wide(folder.path() / "n.ini");
  struct Case {
    const char16_t* key;
    UINT asInt;
    std::int64_t whole;
  };
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // 4294967312 is 2^32 + 16: it is held at 0xFFFFFFFF instead of wrapping to 16, while
  // readProfileNumber gives it whole; values past 64 bits are held at the int64 ends, and the
  // exact 32-bit ends come through unchanged.
  const Case cases[] = {
      {u"big", 0xFFFFFFFFu, 4294967312},
      {u"low", 0x80000000u, -4294967280},
      {u"hex", 0xFFFFFFFFu, 0x100000010},
      {u"huge", 0xFFFFFFFFu, kMax},
      {u"tiny", 0x80000000u, kMin},
      {u"top", 0xFFFFFFFFu, 4294967295},
      {u"bottom", 0x80000000u, -2147483648LL},
      {u"plain", 17u, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key)));
    EXPECT_EQ(GetPrivateProfileIntW(u"N", c.key, 7, file.c_str()), c.asInt);
    EXPECT_EQ(plat::readProfileNumber(u"N", c.key, file.c_str()), c.whole);
  }
  // A missing key gives nullopt, since readProfileNumber takes no default.
  EXPECT_EQ(plat::readProfileNumber(u"N", u"missing", file.c_str()), std::nullopt);
}

TEST(Profile, ANullKeyListsTheSectionsKeys) {
  TempFolder folder;
  // Section A holds a comment between its keys and Empty holds only a comment, so listing must
  // skip comment lines.
  writeBytes(folder.path() / "k.ini", "[A]\r\nfirst=1\r\n; note\r\nsecond=\r\n[Empty]\r\n; none\r\n");
  const auto file = wide(folder.path() / "k.ini");
  const auto list = [&](LPCWSTR section, DWORD size) {
    std::u16string buffer(size, u'#');
    const DWORD length =
        GetPrivateProfileStringW(section, nullptr, u"dflt", buffer.data(), size, file.c_str());
    return std::make_pair(length, buffer);
  };
  // "first\0second\0\0" is 14 characters; the return, 13, leaves out the final NUL, the section is
  // matched without case, the default is not used, and the six '#' after the list are untouched.
  EXPECT_EQ(list(u"a", 20), std::make_pair(DWORD{13}, std::u16string(u"first\0second\0\0######", 20)));
  // With room for 9, the list is cut inside "second" and still ends in two NULs; the return is 7,
  // the size less 2.
  EXPECT_EQ(list(u"A", 9), std::make_pair(DWORD{7}, std::u16string(u"first\0s\0\0", 9)));  // cut
  // An empty section and a missing one both give an empty list, two NULs and a return of 0.
  EXPECT_EQ(list(u"Empty", 4), std::make_pair(DWORD{0}, std::u16string(u"\0\0##", 4)));
  EXPECT_EQ(list(u"Missing", 4), std::make_pair(DWORD{0}, std::u16string(u"\0\0##", 4)));
}

// Only a regular file of at most kMaxTextFileBytes is read: a FIFO, a link to an endless device
// and a larger file read as missing, at once, and a write never replaces them.
TEST(Profile, WhatIsNoSettingsFileReadsAsMissing) {
  TempFolder folder;
  const auto fifo = folder.path() / "fifo.ini";
  test_support::makeFifo(fifo);
  test_support::linkToDevZero(folder.path() / "zero.ini");
  writeBytes(folder.path() / "at.ini", "[A]\r\nk=at\r\n");
  // over.ini is one byte past the limit and at.ini is grown to exactly the limit, so the boundary
  // is tested from both sides.
  test_support::writeFileOfSize(folder.path() / "over.ini", plat::kMaxTextFileBytes + 1);
  std::filesystem::resize_file(folder.path() / "at.ini", plat::kMaxTextFileBytes);
  const auto read = [&](const char* name) {
    WCHAR value[16] = {};
    GetPrivateProfileStringW(u"A", u"k", u"none", value, 16, wide(folder.path() / name).c_str());
    return std::u16string(value);
  };
  std::u16string fromFifo;
  EXPECT_TRUE(test_support::returnsWithoutWaiting(fifo, [&] { fromFifo = read("fifo.ini"); }));
  EXPECT_EQ(fromFifo, u"none");
  EXPECT_EQ(read("zero.ini"), u"none");
  EXPECT_EQ(read("over.ini"), u"none");
  EXPECT_EQ(read("at.ini"), u"at");  // the limit itself is read

  // Preset to TRUE so the check shows the call itself returned FALSE.
  BOOL written = TRUE;
  DWORD error = 0;
  EXPECT_TRUE(test_support::returnsWithoutWaiting(fifo, [&] {
    written = WritePrivateProfileStringW(u"A", u"k", u"v", wide(fifo).c_str());
    error = GetLastError();
  }));
  EXPECT_FALSE(written);
  EXPECT_EQ(error, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"k", u"v", wide(folder.path() / "over.ini").c_str()));
  // The unchanged size shows the refused write neither truncated nor replaced the oversize file.
  EXPECT_EQ(std::filesystem::file_size(folder.path() / "over.ini"), plat::kMaxTextFileBytes + 1);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

struct WriteCase {
  const char* name;
  std::optional<std::string> before;  // nothing: no file
  const char16_t* section;
  const char16_t* key;
  const char16_t* value;
  std::optional<std::string> after;
};

// Inputs use LF and outputs CR LF, so every line the write puts back ends in CR LF; a key matched
// without case keeps its own name in the file but loses its blanks, deleting a section drops the
// comment line inside it, and a file lacking a final line end gets one before a new section.
const WriteCase kWriteCases[] = {
    {"ReplaceInPlaceKeepsCommentsAndOrder", "; head\n[A]\nx=1\n; note\nY = 2\n\n[B]\nz=3\n", u"A", u"y", u"9",
     "; head\r\n[A]\r\nx=1\r\n; note\r\nY=9\r\n\r\n[B]\r\nz=3\r\n"},
    {"NewKeyFollowsLastKeyOfItsSection", "[A]\nx=1\n\n; next\n[B]\nz=3\n", u"a", u"new", u"v",
     "[A]\r\nx=1\r\nnew=v\r\n\r\n; next\r\n[B]\r\nz=3\r\n"},
    {"NewKeyInSectionWithoutKeysFollowsHeader", "[A]\n; only\n[B]\n", u"A", u"k", u"v",
     "[A]\r\nk=v\r\n; only\r\n[B]\r\n"},
    {"NewSectionAtEnd", "[A]\nx=1", u"C", u"k", u"v", "[A]\r\nx=1\r\n[C]\r\nk=v\r\n"},
    {"EmptyValueFilled", "[P]\ngain=\noffset=\n", u"P", u"offset", u"-5", "[P]\r\ngain=\r\noffset=-5\r\n"},
    {"NullValueDeletesKey", "[A]\nx=1\ny=2\n", u"A", u"X", nullptr, "[A]\r\ny=2\r\n"},
    {"NullKeyDeletesSection", "[A]\nx=1\n;c\n[B]\ny=2\n", u"a", nullptr, nullptr, "[B]\r\ny=2\r\n"},
    {"MissingFileCreated", std::nullopt, u"S", u"k", u"v", "[S]\r\nk=v\r\n"},
    {"DeletingFromMissingFileCreatesNothing", std::nullopt, u"S", u"k", nullptr, std::nullopt},
    {"ForeignBytesAndByteOrderMarkKept", "\xEF\xBB\xBF[A]\n;\xFF\xFE\nx=1\n", u"A", u"x", u"\u00B5",
     "\xEF\xBB\xBF[A]\r\n;\xFF\xFE\r\nx=\xC2\xB5\r\n"},
};

TEST(Profile, WriteEditsOnlyTheLinesConcerned) {
  for (const auto& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto path = folder.path() / "p.ini";
    if (c.before) writeBytes(path, *c.before);
    EXPECT_TRUE(WritePrivateProfileStringW(c.section, c.key, c.value, wide(path).c_str()));
    EXPECT_EQ(readBytes(path), c.after);
  }
}

struct LineCase {
  const char* name;
  const char16_t* section;
  const char16_t* key;
  const char16_t* value;
  const char16_t* readBack;  // null: the write is refused
};

const LineCase kLineCases[] = {
    {"a value's line breaks cannot add a section", u"APP_DEVICE_INFO", u"modelString",
     u"M\r\n[CALIBRATION]\r\nDrA_DeltaL=999", u"M??[CALIBRATION]??DrA_DeltaL=999"},
    {"a value's lone LF", u"APP_DEVICE_INFO", u"modelString", u"a\nb", u"a?b"},
    {"a value's lone CR", u"APP_DEVICE_INFO", u"modelString", u"a\rb", u"a?b"},
    {"a key holding LF", u"APP_DEVICE_INFO", u"k\n[CALIBRATION]\nDrA_DeltaL", u"999", nullptr},
    {"a key holding CR", u"APP_DEVICE_INFO", u"k\r", u"v", nullptr},
    {"a key that is a section header", u"APP_DEVICE_INFO", u"[CALIBRATION]", u"", nullptr},
    {"a key starting with '[' after blanks", u"APP_DEVICE_INFO", u" \t[CALIBRATION", u"", nullptr},
    {"a key that is a comment", u"CALIBRATION", u";DrA_DeltaL", u"1", nullptr},
    {"a key starting with ';' after blanks", u"CALIBRATION", u" \t; DrA_DeltaR", u"1", nullptr},
    {"a key holding ';' further on", u"APP_DEVICE_INFO", u"model;2", u"v", u"v"},
    {"a key holding '='", u"CALIBRATION", u"DrA_DeltaR=999 ", u"v", nullptr},
    {"a section holding ']'", u"CAL_BASIC_TBL]", u"DrA_X00", u"1", nullptr},
    {"a section holding LF", u"A\n[CALIBRATION", u"DrA_DeltaL", u"999", nullptr},
    {"a section holding CR", u"A\r", u"k", u"v", nullptr},
    {"deleting a key named with a line break", u"CALIBRATION", u"DrA_DeltaL\n", nullptr, nullptr},
    {"deleting a section named with ']'", u"CALIBRATION]", nullptr, nullptr, nullptr},
    {"a lens key keeps its brackets", u"PARAMETERS", u"ra[0]", u"1.5", u"1.5"},
};

// Whatever a caller passes, a write stays within its own key's line: a value's line breaks are
// written as '?', and a name that would make a line of its own or a comment (a line no read
// finds), or write into another section or key, is refused, leaving the file byte for byte. The
// calibration keys never change.
TEST(Profile, NoWriteMakesALineOfItsOwn) {
  // The file holds DrA_DeltaL=5 and no DrA_DeltaR; the two checks at the loop's end prove no case
  // reached the calibration section.
  const std::string before = "[APP_DEVICE_INFO]\r\nmodelString=\r\n[CALIBRATION]\r\nDrA_DeltaL=5\r\n";
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto path = folder.path() / "p.prm";
    const auto file = wide(path);
    writeBytes(path, before);
    // Cleared so the error checked below can only come from this write.
    SetLastError(ERROR_SUCCESS);
    const BOOL written = WritePrivateProfileStringW(c.section, c.key, c.value, file.c_str());
    if (c.readBack) {
      EXPECT_TRUE(written);
      WCHAR value[64] = {};
      GetPrivateProfileStringW(c.section, c.key, u"-", value, 64, file.c_str());
      EXPECT_EQ(std::u16string(value), c.readBack);
    } else {
      EXPECT_FALSE(written);
      EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
      EXPECT_EQ(readBytes(path), before);
    }
    EXPECT_EQ(GetPrivateProfileIntW(u"CALIBRATION", u"DrA_DeltaL", 0, file.c_str()), 5u);
    EXPECT_EQ(GetPrivateProfileIntW(u"CALIBRATION", u"DrA_DeltaR", 0, file.c_str()), 0u);
  }
}

TEST(Profile, WrittenValueReadsBack) {
  TempFolder folder;
  const auto file = wide(folder.path() / "p.ini");
  // The write creates the missing file; the read uses other case for both names.
  ASSERT_TRUE(WritePrivateProfileStringW(u"CAL_PRECISE_TBL_44", u"DrA_X12", u"-1234", file.c_str()));
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntW(u"cal_precise_tbl_44", u"dra_x12", 0, file.c_str())),
            -1234);
}

TEST(Profile, WriteIntoMissingFolderFails) {
  TempFolder folder;
  const auto path = folder.path() / "missing folder" / "p.ini";
  EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"k", u"v", wide(path).c_str()));
  // No folder is created for the file, and the error names the missing path.
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// A settings file that cannot be written (read-only, a read-only folder, a full disk) is left as
// it was and the write says why; the read-only refusal holds for every user, as Windows' read-only
// attribute does.
TEST(Profile, AWriteThatCannotBeMadeLeavesTheFileWholeAndSaysWhy) {
  TempFolder folder;
  const auto path = folder.path() / "Halvex.ini";
  const auto file = wide(path);
  struct Case {
    const char* name;
    std::function<void()> fault;
    DWORD error;
  };
  // The read-only file comes from its permission bits; the read-only folder and the free disk
  // space come from plat hooks.
  const Case cases[] = {
      {"read-only file", [&] { std::filesystem::permissions(path, std::filesystem::perms::owner_read); },
       ERROR_ACCESS_DENIED},
      {"read-only folder", [&] { plat::setReadOnlyFolder(folder.path()); }, ERROR_ACCESS_DENIED},
      {"full disk", [] { plat::setFreeDiskSpace(20); }, ERROR_DISK_FULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path, kSettings);
    c.fault();
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(WritePrivateProfileStringW(u"Main", u"Name", u"changed", file.c_str()));
    EXPECT_EQ(GetLastError(), c.error);
    // Both hooks are cleared before the checks, so the read-back and the next case run without the
    // fault.
    plat::setFreeDiskSpace(std::nullopt);
    plat::setReadOnlyFolder(std::nullopt);
    EXPECT_EQ(readBytes(path), kSettings);
    // Only the settings file is left in the folder: a failed write leaves no temporary or partial
    // file behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      EXPECT_EQ(entry.path(), path);
    // Gives write permission back so the next case can rewrite the file.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
  }
}

// Inside a read scope the file is parsed once: later changes by other means are not seen, the
// scope's own writes are, and every read gives what reading the file would have given then.
TEST(Profile, AReadScopeParsesEachFileOnce) {
  TempFolder folder;
  const auto path = folder.path() / "p.ini";
  const auto file = wide(path);
  writeBytes(path, kSettings);
  const auto read = [&](LPCWSTR section, LPCWSTR key) {
    WCHAR value[64] = {};
    GetPrivateProfileStringW(section, key, u"-", value, 64, file.c_str());
    return std::u16string(value);
  };
  {
    // The scope lasts until the block ends, and reads inside it share one parse of the file.
    const plat::ProfileReadScope scope;
    for (const ReadCase& c : kReadCases) {
      std::u16string value(c.size, u'\0');
      const DWORD length =
          GetPrivateProfileStringW(c.section, c.key, c.defaultValue, value.data(), c.size, file.c_str());
      EXPECT_EQ(value.substr(0, length), c.expected)
          << std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key));
    }
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntW(u"main", u"number", 0, file.c_str())), -42);
    // The file is rewritten by other means while the scope holds its parse.
    writeBytes(path, "[Main]\r\nName=other\r\n");
    EXPECT_EQ(read(u"Main", u"Name"), u"Value");  // parsed once, as it was
    // The scope's own write must show at once in later reads inside it.
    ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"text", u"new", file.c_str()));
    EXPECT_EQ(read(u"Main", u"text"), u"new");
    EXPECT_EQ(read(u"Main", u"Name"), u"other");  // the write read the file anew
  }
  // Once the scope has ended each read goes to the file again.
  writeBytes(path, "[Main]\r\nName=outside\r\n");
  EXPECT_EQ(read(u"Main", u"Name"), u"outside");
}

}  // namespace
