#pragma once

// The POSIX calls behind the layer's file functions, with the disk trouble of plat/file_faults.h
// applied. Each returns what the POSIX call returns and leaves errno set on failure.
#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace plat::io {

int open(const std::filesystem::path& path, int flags, mode_t mode);
// Writes every byte (retrying after interruptions); false with errno set on failure.
bool writeAll(int fd, std::string_view bytes);
int rename(const std::filesystem::path& from, const std::filesystem::path& to);
int unlink(const std::filesystem::path& path);
// Whether the program may replace the file's content: false (errno EACCES) when the file exists
// and has no write permission for anyone, as the read-only attribute of Windows, or none for this
// user; true when it does not exist.
bool mayWrite(const std::filesystem::path& path);

}  // namespace plat::io
