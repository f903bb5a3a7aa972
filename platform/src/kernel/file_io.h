#pragma once

// The POSIX calls behind the layer's file functions, with the disk trouble of plat/file_faults.h
// applied. Each returns what the POSIX call returns and leaves errno set on failure.
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace plat::io {

int open(const std::filesystem::path& path, int flags, mode_t mode);
// A file in the folder that has no name (O_TMPFILE), open for writing: a program that stops before
// it names the file leaves nothing of it. Fails with EOPNOTSUPP, EISDIR or EINVAL where the file
// system or the kernel has no such files.
int openUnnamed(const std::filesystem::path& folder, mode_t mode);
// Gives an unnamed file a name where none is (EEXIST otherwise): `placeUnnamed` the name it is
// saved under, which puts it in place as a rename over an old file does; `nameUnnamed` a
// temporary one.
int placeUnnamed(int fd, const std::filesystem::path& name);
int nameUnnamed(int fd, const std::filesystem::path& name);
// Writes every byte (retrying after interruptions); false with errno set on failure.
bool writeAll(int fd, std::string_view bytes);
// Gives the open file the permissions and, where the user may give them, the owner and group of
// the file `like` describes.
void giveAccessOf(int fd, const struct stat& like);
// Flushes the open file's bytes to the disk (fsync).
int flush(int fd);
// Flushes the folder's entries to the disk, so that a rename into it stays after a power loss.
int flushFolder(const std::filesystem::path& folder);
int rename(const std::filesystem::path& from, const std::filesystem::path& to);
int unlink(const std::filesystem::path& path);
// Whether the program may replace the file's content: false (errno EACCES) when the file exists
// and has no write permission for anyone, as the read-only attribute of Windows, or none for this
// user; true when it does not exist.
bool mayWrite(const std::filesystem::path& path);

}  // namespace plat::io
