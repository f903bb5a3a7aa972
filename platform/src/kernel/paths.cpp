/*
 * Converts between Windows and native paths by swapping backslashes for slashes and back, and by
 * converting between UTF-8 and UTF-16; drive letters and every other part are kept as they are.
 */
#include "plat/paths.h"

#include <algorithm>

#include "plat/utf8.h"

namespace plat {
namespace {

// For example, "a\b\c" becomes "a/b/c".
std::filesystem::path slashed(std::string utf8) {
  std::replace(utf8.begin(), utf8.end(), '\\', '/');
  return std::filesystem::path(utf8);
}

}  // namespace

std::filesystem::path nativePath(std::u16string_view windowsPath) {
  return slashed(toUtf8(windowsPath));
}

std::filesystem::path nativePath(std::string_view windowsPath) {
  return slashed(std::string(windowsPath));
}

std::u16string windowsPath(const std::filesystem::path& path) {
  std::u16string text = fromUtf8(path.string());
  std::replace(text.begin(), text.end(), u'/', u'\\');
  return text;
}

std::u16string shownPath(std::u16string_view windowsPath) {
  std::u16string text(windowsPath);
  std::replace(text.begin(), text.end(), u'\\', u'/');
  return cleanText(std::move(text));
}

std::u16string cleanText(std::u16string text) {
  // C0 control characters and C1 characters (0x7F to 0x9F) are each replaced by kCleanedCharacter,
  // so the length never changes.
  for (char16_t& c : text)
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) c = kCleanedCharacter;
  return text;
}

}  // namespace plat
