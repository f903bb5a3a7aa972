#pragma once

// The string tables, one per language. Japanese and Chinese hold only what differs from
// English; every id they lack is read from the English table.
#include <span>
#include <string_view>

#include "win/types.h"

namespace res {

struct StringEntry {
  UINT id;
  std::u16string_view text;
};

std::span<const StringEntry> englishStrings();
std::span<const StringEntry> japaneseStrings();
std::span<const StringEntry> chineseStrings();

}  // namespace res
