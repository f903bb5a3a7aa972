/*
 * Supplies the Japanese string table, whose one entry holds the language tag.
 */
#include "string_tables.h"

namespace res {

std::span<const StringEntry> japaneseStrings() {
  static constexpr StringEntry kStrings[] = {
      {109, u"JPN"},
  };
  return kStrings;
}

}  // namespace res
