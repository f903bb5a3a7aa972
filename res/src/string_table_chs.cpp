/*
 * Supplies the Chinese string table, whose one entry holds the language tag.
 */
#include "string_tables.h"

namespace res {

std::span<const StringEntry> chineseStrings() {
  static constexpr StringEntry kStrings[] = {
      {109, u"CHS"},
  };
  return kStrings;
}

}  // namespace res
