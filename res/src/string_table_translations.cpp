#include "string_tables.h"

namespace res {

// String 109 names the loaded language; the code that has texts of its own per language reads it.
std::span<const plat::StringEntry> japaneseStrings() {
  static constexpr plat::StringEntry kStrings[] = {{109, u"JPN"}};
  return kStrings;
}

std::span<const plat::StringEntry> chineseStrings() {
  static constexpr plat::StringEntry kStrings[] = {{109, u"CHS"}};
  return kStrings;
}

}  // namespace res
