#pragma once

// Reading a settings or parameter file whole. Such files hold a few kilobytes of text: only a
// regular file of at most kMaxTextFileBytes is read. A FIFO, a device or anything larger is
// refused at once (a FIFO would block the program, a device such as /dev/zero never ends), and
// the refusal is said once per file and reason on standard error.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace plat {

inline constexpr std::uintmax_t kMaxTextFileBytes = 4 * 1024 * 1024;

// kLinkLoop: the name leads through links that come round to themselves (or more of them than the
// system follows).
enum class TextFileError { kNone, kMissing, kUnreadable, kNotAFile, kTooLarge, kLinkLoop };

// The file's bytes, or nothing with the reason in `error` (when given).
std::optional<std::string> readTextFile(const std::filesystem::path& path, TextFileError* error = nullptr);

}  // namespace plat
