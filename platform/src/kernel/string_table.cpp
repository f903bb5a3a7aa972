/*
 * Keeps per-language tables of UTF-16 strings keyed by numeric id in one process-wide registry,
 * guarded by a single mutex that every public function takes. registerStrings fills a language's
 * table, and a later entry for the same id overwrites an earlier one. loadString looks an id up in
 * the current language and falls back to English. The current language is read from the
 * environment on first use unless setResourceLanguage set it first, and clearStringTables leaves
 * it as it is.
 */
#include "plat/string_table.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace plat {
namespace {

struct Registry {
  std::mutex mutex;
  // One table per ResourceLanguage value, indexed by the enumerator's integer value through
  // tableOf.
  std::map<UINT, std::u16string> tables[3];
  // Empty until resourceLanguage or loadString first reads the environment, or setResourceLanguage
  // sets it.
  std::optional<ResourceLanguage> language;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

std::map<UINT, std::u16string>& tableOf(Registry& r, ResourceLanguage language) {
  return r.tables[static_cast<int>(language)];
}

}  // namespace

void registerStrings(ResourceLanguage language, std::span<const StringEntry> texts) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  for (const auto& [id, text] : texts) tableOf(r, language)[id] = std::u16string(text);
}

void registerStrings(ResourceLanguage language, std::initializer_list<StringEntry> texts) {
  registerStrings(language, std::span<const StringEntry>(texts.begin(), texts.size()));
}

void clearStringTables() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  for (auto& table : r.tables) table.clear();
}

ResourceLanguage languageFromLocaleName(std::string_view name) {
  if (name.starts_with("ja")) return ResourceLanguage::Japanese;
  if (name.starts_with("zh")) return ResourceLanguage::Chinese;
  return ResourceLanguage::English;
}

ResourceLanguage languageFromEnvironment() {
  // POSIX order: LC_ALL overrides LC_MESSAGES, which overrides LANG; an empty value is unset.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return languageFromLocaleName(value);
  }
  return ResourceLanguage::English;
}

ResourceLanguage resourceLanguage() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  if (!r.language) r.language = languageFromEnvironment();
  return *r.language;
}

void setResourceLanguage(ResourceLanguage language) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.language = language;
}

std::optional<std::u16string> loadString(UINT id) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  if (!r.language) r.language = languageFromEnvironment();
  for (ResourceLanguage language : {*r.language, ResourceLanguage::English}) {
    const auto& table = tableOf(r, language);
    if (const auto found = table.find(id); found != table.end()) return found->second;
  }
  return std::nullopt;
}

}  // namespace plat
