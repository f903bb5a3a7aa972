#pragma once

// UTF-16 <-> UTF-8: the layer's wide text meets Linux (file names, 8-bit files, Qt, the
// environment) through these two. Malformed input never stops a conversion: each bad sequence
// becomes a replacement character, so a damaged name or line still comes through.
#include <string>
#include <string_view>

namespace plat {

std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);

}  // namespace plat
