#pragma once

// UTF-16 <-> UTF-8: the layer's wide text meets Linux (file names, 8-bit files, Qt, the
// environment) through these two. Malformed input never stops a conversion: each bad sequence
// becomes a replacement character, so a damaged name or line still comes through.
#include <string>
#include <string_view>

namespace plat {

std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);
// The UTF-8 bytes of one code point; a lone surrogate (malformed UTF-16) as the three bytes its
// number gives, so that it stays told apart from every other character.
std::string utf8Bytes(char32_t code);

}  // namespace plat
