#pragma once

// A text as one word of a POSIX shell's command line, for the commands the user is told to paste
// into a terminal (refusal_texts.h): as it stands when no shell gives any of its characters a
// meaning, so that common paths read as they are, else in single quotes, inside which only a
// single quote means something; it is written '\'' (end the quotes, a quoted quote, quotes again).
#include <string>
#include <string_view>

namespace plat {

std::string shellWord(std::string_view text);

}  // namespace plat
