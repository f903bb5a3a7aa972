#pragma once

// The string tables, one per language. Japanese and Chinese hold only what differs from
// English; the registry reads every id they lack from the English table.
#include <span>

#include "plat/string_table.h"

namespace res {

std::span<const plat::StringEntry> englishStrings();
std::span<const plat::StringEntry> japaneseStrings();
std::span<const plat::StringEntry> chineseStrings();

}  // namespace res
