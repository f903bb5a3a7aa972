#pragma once

// The programs build Windows paths ("\" separators, UTF-16); the file system wants "/" and UTF-8.
// The layer's file functions translate at their boundary and nowhere else, so the programs keep
// building and showing paths the way they were written to.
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

}  // namespace plat
