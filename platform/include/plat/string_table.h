#pragma once

// The string tables of the resources: one table (id -> text) per language, filled by res/ at
// start-up and read by CString::LoadString and the window layer. The language is taken from the
// user's locale the first time it is asked for (the first of LC_ALL, LC_MESSAGES and LANG that
// is set: "ja..." is Japanese, "zh..." Chinese, anything else English); tests and the testkit set
// it directly. A text that the Japanese or Chinese table lacks is read from the English one.
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "win/types.h"

namespace plat {

enum class ResourceLanguage { English, Japanese, Chinese };

struct StringEntry {
  UINT id;
  std::u16string_view text;
};

// Adds the texts to the language's table; an id that is already there gets the new text.
void registerStrings(ResourceLanguage language, std::span<const StringEntry> texts);
void registerStrings(ResourceLanguage language, std::initializer_list<StringEntry> texts);
// Empties every table (tests that build their own).
void clearStringTables();

ResourceLanguage resourceLanguage();
void setResourceLanguage(ResourceLanguage language);
// The language the environment asks for, and the rule behind it for one locale name.
ResourceLanguage languageFromEnvironment();
ResourceLanguage languageFromLocaleName(std::string_view name);

// The text of an id in the current language, else in English; nothing when neither has it.
std::optional<std::u16string> loadString(UINT id);

}  // namespace plat
