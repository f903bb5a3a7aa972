// Settings files as Windows editors save them: UTF-16 in either byte order and UTF-8, each after
// its byte order mark. The profile functions read them and write them back in their own encoding
// and mark; a file without a mark is 8-bit text, and one that holds NUL bytes is none, so no write
// goes into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "plat/profile_read_scope.h"
#include "plat/profile_write_scope.h"
#include "support/temp_folder.h"
#include "win/errors.h"
#include "win/profile.h"

namespace {

using namespace std::string_literals;
using test_support::readBytes;
using test_support::TempFolder;
using test_support::wide;
using test_support::writeBytes;

// A file's bytes in each encoding, built from the compiler's own literals: each UTF-16 unit split
// into its two bytes, and the UTF-8 of a u8 literal.
std::string utf16(std::u16string_view text, bool bigEndian) {
  std::string bytes;
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

std::string utf8(std::u8string_view text) {
  return std::string(text.begin(), text.end());
}

struct Encoding {
  const char* name;
  std::string mark;
  std::string (*bytes)(std::u16string_view text, std::u8string_view sameInUtf8);
};

const Encoding kEncodings[] = {
    {"UTF-16 LE", "\xFF\xFE",
     [](std::u16string_view text, std::u8string_view) { return utf16(text, false); }},
    {"UTF-16 BE", "\xFE\xFF", [](std::u16string_view text, std::u8string_view) { return utf16(text, true); }},
    {"UTF-8", "\xEF\xBB\xBF", [](std::u16string_view, std::u8string_view text) { return utf8(text); }},
};

// The same text twice, as UTF-16 and as UTF-8 literals.
#define BOTH(text) u"" text, u8"" text

class ProfileEncoding : public testing::Test {
 protected:
  std::u16string read(LPCWSTR section, LPCWSTR key) const {
    WCHAR value[64] = {};
    GetPrivateProfileStringW(section, key, u"-", value, 64, file_.c_str());
    return value;
  }
  BOOL write(LPCWSTR section, LPCWSTR key, LPCWSTR value) const {
    return WritePrivateProfileStringW(section, key, value, file_.c_str());
  }

  TempFolder folder_;
  std::filesystem::path path_ = folder_.path() / "Tovanel.ini";
  std::u16string file_ = wide(path_);
};

// A settings file with a byte order mark is read in its encoding, by single reads and inside a
// read scope; a write keeps its mark and encoding, changes only the lines it concerns, and puts a
// new key after its section's last key and a new section at the end.
TEST_F(ProfileEncoding, ByteOrderMarkFilesAreReadAndWrittenInTheirEncoding) {
  for (const Encoding& encoding : kEncodings) {
    SCOPED_TRACE(encoding.name);
    writeBytes(path_, encoding.mark + encoding.bytes(BOTH("; \u8A2D\u5B9A, kept by hand\r\n"
                                                          "[MANAGE]\r\n"
                                                          "ExpertMode=1\r\n"
                                                          "Operator = \u00B5\u65E5\U0001F600 \r\n"
                                                          "\r\n"
                                                          "[ADJUST]\r\n"
                                                          "IntegAdjustMin=60\r\n")));
    EXPECT_EQ(GetPrivateProfileIntW(u"MANAGE", u"ExpertMode", 0, file_.c_str()), 1u);
    EXPECT_EQ(read(u"manage", u"operator"), u"\u00B5\u65E5\U0001F600");
    {
      plat::ProfileReadScope scope;
      EXPECT_EQ(GetPrivateProfileIntW(u"ADJUST", u"IntegAdjustMin", 0, file_.c_str()), 60u);
      EXPECT_EQ(read(u"MANAGE", u"ExpertMode"), u"1");
    }
    EXPECT_TRUE(write(u"MANAGE", u"ExpertMode", u"0"));
    EXPECT_TRUE(write(u"MANAGE", u"Added", u"\u65E5"));
    EXPECT_TRUE(write(u"CCM_VIEW", u"Top", u"12"));
    EXPECT_EQ(readBytes(path_), encoding.mark + encoding.bytes(BOTH("; \u8A2D\u5B9A, kept by hand\r\n"
                                                                    "[MANAGE]\r\n"
                                                                    "ExpertMode=0\r\n"
                                                                    "Operator = \u00B5\u65E5\U0001F600 \r\n"
                                                                    "Added=\u65E5\r\n"
                                                                    "\r\n"
                                                                    "[ADJUST]\r\n"
                                                                    "IntegAdjustMin=60\r\n"
                                                                    "[CCM_VIEW]\r\n"
                                                                    "Top=12\r\n")));
    EXPECT_EQ(read(u"MANAGE", u"Added"), u"\u65E5");
  }
}

// A save of many keys (a write scope, as the parameter file's) keeps the encoding too.
TEST_F(ProfileEncoding, AWriteScopeKeepsTheByteOrderMarkAndEncoding) {
  for (const Encoding& encoding : kEncodings) {
    SCOPED_TRACE(encoding.name);
    writeBytes(path_, encoding.mark + encoding.bytes(BOTH("[PARAMETERS]\r\nrgain=30\r\n")));
    plat::ProfileWriteScope save;
    EXPECT_TRUE(write(u"PARAMETERS", u"rgain", u"31"));
    EXPECT_TRUE(write(u"PARAMETERS", u"lgain", u"32"));
    EXPECT_EQ(read(u"PARAMETERS", u"rgain"), u"31");
    EXPECT_EQ(save.commit(), plat::ReplaceResult::kReplaced);
    EXPECT_EQ(readBytes(path_),
              encoding.mark + encoding.bytes(BOTH("[PARAMETERS]\r\nrgain=31\r\nlgain=32\r\n")));
  }
}

struct OddFile {
  const char* name;
  std::string before;
  const char16_t* readBefore;  // [A] k, "-" when absent
  std::string after;           // once [A] k is written as "2"
};

const OddFile kOddFiles[] = {
    {"only a UTF-16 LE mark", "\xFF\xFE", u"-", "\xFF\xFE" + utf16(u"[A]\r\nk=2\r\n", false)},
    {"only a UTF-16 BE mark", "\xFE\xFF", u"-", "\xFE\xFF" + utf16(u"[A]\r\nk=2\r\n", true)},
    {"only a UTF-8 mark", "\xEF\xBB\xBF", u"-", "\xEF\xBB\xBF[A]\r\nk=2\r\n"},
    // The last byte of an odd count is no character: it is never read and stays at the end.
    {"UTF-16 of an odd byte count", "\xFF\xFE" + utf16(u"[A]\r\nk=1", false) + "\x41", u"1",
     "\xFF\xFE" + utf16(u"[A]\r\nk=2\r\n", false) + "\x41"},
    {"a mark's byte alone on a line", "\xFF\r\n[A]\r\nk=1\r\n", u"1", "\xFF\r\n[A]\r\nk=2\r\n"},
    {"a cut UTF-8 mark", "\xEF\xBB\r\n[A]\r\nk=1\r\n", u"1", "\xEF\xBB\r\n[A]\r\nk=2\r\n"},
    {"a UTF-16 mark not at the start", "[A]\r\n\xFF\xFEk=1\r\n", u"-", "[A]\r\n\xFF\xFEk=1\r\nk=2\r\n"},
    // A unit that is no character (a lone surrogate) keeps its line, unit for unit.
    {"a lone surrogate in UTF-16", "\xFF\xFE" + utf16(u"; \xD800 \xDFFF\r\n[A]\r\nk=1\r\n", false), u"1",
     "\xFF\xFE" + utf16(u"; \xD800 \xDFFF\r\n[A]\r\nk=2\r\n", false)},
};

// Files that are marks and little else: what is a mark is kept as one, what is not is 8-bit text,
// and a write changes nothing but its own line.
TEST_F(ProfileEncoding, OddByteOrderMarkFilesKeepEveryByteAWriteDoesNotConcern) {
  for (const OddFile& odd : kOddFiles) {
    SCOPED_TRACE(odd.name);
    writeBytes(path_, odd.before);
    EXPECT_EQ(read(u"A", u"k"), odd.readBefore);
    EXPECT_TRUE(write(u"A", u"k", u"2"));
    EXPECT_EQ(readBytes(path_), odd.after);
    EXPECT_EQ(read(u"A", u"k"), u"2");
  }
}

// Files without a mark that hold NUL bytes: UTF-16 as some Windows tools write it, without its mark,
// and a file of no text at all (holding a key all the same). Read as they are, they are no 8-bit
// text, so a write into them is refused, single or in a scope, and they keep every byte; a scope
// that starts the file afresh still replaces it.
TEST_F(ProfileEncoding, FilesWithoutMarkHoldingNulBytesAreReadButNeverWritten) {
  struct Case {
    const char* name;
    std::string bytes;
    const char16_t* read;  // [A] k as read, "-" when absent
  };
  const Case cases[] = {
      {"UTF-16 LE without a mark", utf16(u"; \u8A2D\u5B9A\r\n[A]\r\nk=1\r\n", false), u"-"},
      {"UTF-16 BE without a mark", utf16(u"; \u8A2D\u5B9A\r\n[A]\r\nk=1\r\n", true), u"-"},
      {"a binary file",
       "\x7F"
       "ELF\x02\x01\x00\x00\r\n[A]\r\nk=1\r\n\x00\xFF\n"s,
       u"1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path_, c.bytes);
    EXPECT_EQ(read(u"A", u"k"), c.read);
    struct Write {
      LPCWSTR section, key, value;
    };
    for (const Write& w : {Write{u"A", u"k", u"2"}, Write{u"B", u"n", u"3"}, Write{u"A", u"k", nullptr},
                           Write{u"A", nullptr, nullptr}}) {
      SetLastError(ERROR_SUCCESS);
      EXPECT_FALSE(write(w.section, w.key, w.value));
      EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    }
    {
      plat::ProfileWriteScope save;
      EXPECT_FALSE(write(u"A", u"k", u"2"));
      EXPECT_FALSE(write(u"B", u"n", u"3"));
      EXPECT_EQ(read(u"A", u"k"), c.read);
      SetLastError(ERROR_SUCCESS);
      EXPECT_EQ(save.commit(), plat::ReplaceResult::kNotWritten);
      EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    }
    EXPECT_EQ(readBytes(path_), c.bytes);
    EXPECT_EQ(read(u"A", u"k"), c.read);
    {
      plat::ProfileWriteScope save;
      save.startFrom(file_, "[A]\r\n");
      EXPECT_TRUE(write(u"A", u"k", u"2"));
      EXPECT_EQ(save.commit(), plat::ReplaceResult::kReplaced);
    }
    EXPECT_EQ(readBytes(path_), "[A]\r\nk=2\r\n");
  }
}

}  // namespace
