/*
 * Tests how the resource language is chosen from the locale environment variables, and how string
 * lookups fall back between language tables. LocaleEnvironment saves LC_ALL, LC_MESSAGES and LANG
 * before each test and restores them after, so cases may set them freely. StringTables fills
 * English, Japanese and Chinese tables before each test, then clears them and sets English again
 * after it.
 */
#include "plat/string_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "win/cstring.h"

namespace {

using plat::ResourceLanguage;

// Sets the three locale variables for one test and puts the old values back.
class LocaleEnvironment : public ::testing::Test {
 protected:
  // An unset variable is saved as nullopt, so TearDown unsets it again instead of setting it to an
  // empty value.
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  // saved_ is in the same order as kNames because SetUp filled it in that order.
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kNames); ++i)
      set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  // setenv with overwrite 1 replaces any existing value, and a null value removes the variable.
  static void set(const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }

  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleEnvironment, LanguageComesFromTheFirstLocaleVariableSet) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    ResourceLanguage expected;
  };
  // LC_ALL is checked first, then LC_MESSAGES, then LANG, and the first one set decides. It
  // decides even when it names an unsupported language, so "C.UTF-8" over Japanese gives English.
  // Unknown languages and the C locale map to English, and any zh variant maps to Chinese.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, ResourceLanguage::English},
      {nullptr, nullptr, "ja_JP.UTF-8", ResourceLanguage::Japanese},
      {nullptr, nullptr, "zh_CN.UTF-8", ResourceLanguage::Chinese},
      {nullptr, nullptr, "zh_TW", ResourceLanguage::Chinese},
      {nullptr, nullptr, "de_DE.UTF-8", ResourceLanguage::English},
      {nullptr, nullptr, "C", ResourceLanguage::English},
      {nullptr, "ja_JP", "zh_CN", ResourceLanguage::Japanese},
      {"C.UTF-8", "ja_JP", "zh_CN", ResourceLanguage::English},
      {"zh_CN", "ja_JP", "en_US", ResourceLanguage::Chinese},
      {"", "", "ja", ResourceLanguage::Japanese},  // empty counts as unset
  };
  for (const Case& c : cases) {
    set("LC_ALL", c.lcAll);
    set("LC_MESSAGES", c.lcMessages);
    set("LANG", c.lang);
    EXPECT_EQ(plat::languageFromEnvironment(), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

class StringTables : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::clearStringTables();
    plat::registerStrings(ResourceLanguage::English,
                          {{109, u"ENU"}, {125, u"No WinUSB device is found."}, {150, u"Common"}});
    plat::registerStrings(ResourceLanguage::Japanese, {{109, u"JPN"}, {150, u"共通"}});
    // Chinese is registered from an array rather than a braced list.
    const plat::StringEntry chinese[] = {{109, u"CHS"}};
    plat::registerStrings(ResourceLanguage::Chinese, chinese);
  }
  void TearDown() override {
    plat::clearStringTables();
    // The language is global, so it is set back to English for the next test.
    plat::setResourceLanguage(ResourceLanguage::English);
  }
};

TEST_F(StringTables, ChosenLanguageFirstThenEnglish) {
  struct Case {
    ResourceLanguage language;
    UINT id;
    std::optional<std::u16string> expected;
  };
  // An id missing in the chosen language falls back to English. An id in no table gives nullopt.
  const Case cases[] = {
      {ResourceLanguage::English, 109, u"ENU"},
      {ResourceLanguage::Japanese, 109, u"JPN"},
      {ResourceLanguage::Chinese, 109, u"CHS"},
      {ResourceLanguage::Japanese, 150, u"共通"},
      {ResourceLanguage::Chinese, 150, u"Common"},  // missing in Chinese: English
      {ResourceLanguage::Japanese, 125, u"No WinUSB device is found."},
      {ResourceLanguage::Japanese, 4242, std::nullopt},
  };
  for (const Case& c : cases) {
    plat::setResourceLanguage(c.language);
    EXPECT_EQ(plat::resourceLanguage(), c.language);
    EXPECT_EQ(plat::loadString(c.id), c.expected) << "id " << c.id;
  }
}

TEST_F(StringTables, LoadStringOfAMissingIdIsFalse) {
  plat::setResourceLanguage(ResourceLanguage::Chinese);
  CString text(u"kept");
  EXPECT_EQ(text.LoadString(4242), FALSE);
  EXPECT_EQ(text, u"kept");
  EXPECT_EQ(text.LoadString(109), TRUE);
  EXPECT_EQ(text, u"CHS");
}

TEST_F(StringTables, LaterRegistrationReplacesAText) {
  // Registering an existing id again replaces only that entry, and the other English entries
  // remain.
  plat::registerStrings(ResourceLanguage::English, {{150, u"General"}});
  EXPECT_EQ(plat::loadString(150), u"General");
  EXPECT_EQ(plat::loadString(125), u"No WinUSB device is found.");
}

}  // namespace
