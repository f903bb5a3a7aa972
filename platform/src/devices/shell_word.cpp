#include "shell_word.h"

#include <algorithm>

namespace plat {
namespace {

// Letters, digits and the marks no POSIX shell gives a meaning inside a word. Bytes past ASCII are
// UTF-8's letters, which shells take as they are.
bool standsAsItIs(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || byte >= 0x80) return true;
  return std::string_view("/._-+,:@%").find(c) != std::string_view::npos;
}

}  // namespace

std::string shellWord(std::string_view text) {
  if (!text.empty() && std::ranges::all_of(text, standsAsItIs)) return std::string(text);
  std::string word = "'";
  for (const char c : text) {
    if (c == '\'') {
      word += "'\\''";
    } else {
      word += c;
    }
  }
  word += '\'';
  return word;
}

}  // namespace plat
