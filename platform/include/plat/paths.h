#pragma once

// The programs build Windows paths ("\" separators, UTF-16); the file system wants "/" and UTF-8.
// The layer's file functions translate at their boundary and nowhere else, so the programs build
// and show paths in the Windows form throughout.
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

// A path as the programs write it, in the file system's form.
std::filesystem::path nativePath(std::u16string_view windowsPath);
// The same for 8-bit paths (the system code page is UTF-8 here).
std::filesystem::path nativePath(std::string_view windowsPath);
// A file system path as the programs expect to see it ("\" separators).
std::u16string windowsPath(const std::filesystem::path& path);

// A path the programs built, as a person should read it and a file should record it: the file
// system's form ("/tmp/x/"), with control characters replaced as in cleanText. A folder name
// holding a line break then shows on one line and cannot start a line of its own in a file.
std::u16string shownPath(std::u16string_view windowsPath);

// The text with every control character (C0, DEL and C1) replaced by kCleanedCharacter: for text
// from outside (a sensor's strings, a folder's name) on its way into a window or a line of a file.
std::u16string cleanText(std::u16string text);
inline constexpr char16_t kCleanedCharacter = u'?';

}  // namespace plat
