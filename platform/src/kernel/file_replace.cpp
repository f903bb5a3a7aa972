#include "file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <ostream>

#include "file_io.h"
#include "named_file.h"
#include "posix_error.h"
#include "temporary_names.h"
#include "win/errors.h"

namespace plat {
namespace {

ReplaceResult fail(ReplaceResult result, DWORD error) {
  SetLastError(error);
  return result;
}

// The answers of a file system or kernel that has no unnamed files.
bool refusesUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Whether the name can be a file's: one that ends in a slash, "." or ".." is a folder's.
bool namesAFile(const std::filesystem::path& path) {
  const auto name = path.filename();
  return !name.empty() && name != "." && name != "..";
}

// The new file, open for writing (-1 with errno set when it cannot be made), and the temporary
// name it was made under, if any.
struct NewFile {
  int fd = -1;
  std::optional<std::filesystem::path> name;
};

// Unnamed where the file system allows, so that a save that stops before its end leaves nothing;
// else under a temporary name made only where no name is, so that a link put there is never
// followed, and which the next save removes once this process is gone.
NewFile openNewFile(const std::filesystem::path& folder, const std::filesystem::path& target) {
  NewFile file;
  file.fd = io::openUnnamed(folder, 0666);
  if (file.fd >= 0 || !refusesUnnamedFiles(errno)) return file;
  file.name = makeTemporaryName(target, [&](const std::filesystem::path& name) {
    file.fd = io::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    return file.fd < 0 ? -1 : 0;
  });
  return file;
}

// Puts the complete unnamed file in place: straight under the file's name where no file has it,
// else under a temporary name and renamed over the old file, since a link replaces nothing.
bool placeUnnamedFile(int fd, const std::filesystem::path& target, bool existed) {
  if (!existed) {
    if (io::placeUnnamed(fd, target) == 0) return true;
    if (errno != EEXIST) return false;
  }
  const auto temporary = makeTemporaryName(
      target, [fd](const std::filesystem::path& name) { return io::nameUnnamed(fd, name); });
  if (!temporary) return false;
  if (io::rename(*temporary, target) == 0) return true;
  const int error = errno;
  io::unlink(*temporary);
  errno = error;
  return false;
}

// One replace at a time in this process: a temporary name of this process found by a save is
// then never one that another save of it is writing.
std::mutex& replaceMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

// A link is followed to the end of its chain, so the linked file is the one replaced, or made where
// the chain ends at no file. Only a regular file is replaced (a FIFO or a device is no file of
// ours), and one the user may not write is refused as Windows refuses a read-only one. The new
// file keeps the old one's permissions and, where the user may give them, its owner and group.
ReplaceResult replaceFile(const std::filesystem::path& path, std::string_view bytes) {
  std::lock_guard lock(replaceMutex());
  const auto named = fileNamedBy(path);
  if (!named) return fail(ReplaceResult::kNotCreated, win32ErrorFromErrno(errno, path));
  const std::filesystem::path& target = *named;
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (!namesAFile(target) || (existed && !S_ISREG(old.st_mode)) || !io::mayWrite(target))
    return fail(ReplaceResult::kNotWritten, ERROR_ACCESS_DENIED);
  const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  removeLeftoversOf(target);
  const NewFile file = openNewFile(folder, target);
  if (file.fd < 0) return fail(ReplaceResult::kNotCreated, win32ErrorFromErrno(errno, target));
  bool ok = io::writeAll(file.fd, bytes);
  if (ok && existed) io::giveAccessOf(file.fd, old);
  ok = ok && io::flush(file.fd) == 0;
  int error = errno;
  if (!file.name) {
    if (ok && !placeUnnamedFile(file.fd, target, existed)) {
      ok = false;
      error = errno;
    }
    // The bytes reached the disk at the flush: what the close says changes nothing of the save.
    ::close(file.fd);
  } else {
    if (::close(file.fd) != 0 && ok) {
      ok = false;
      error = errno;
    }
    if (ok && io::rename(*file.name, target) != 0) {
      ok = false;
      error = errno;
    }
    if (!ok) io::unlink(*file.name);
  }
  if (!ok) return fail(ReplaceResult::kNotWritten, win32ErrorFromErrno(error, target));
  // Until the folder is flushed, a power loss may bring the old file back, or none; the new one is
  // in place either way, but the save is not known to last.
  if (io::flushFolder(folder) != 0)
    return fail(ReplaceResult::kNotWritten, win32ErrorFromErrno(errno, target));
  return ReplaceResult::kReplaced;
}

const char* replaceResultName(ReplaceResult result) {
  switch (result) {
    case ReplaceResult::kReplaced:
      return "kReplaced";
    case ReplaceResult::kNotCreated:
      return "kNotCreated";
    case ReplaceResult::kNotWritten:
      return "kNotWritten";
  }
  return "?";
}

void PrintTo(ReplaceResult result, std::ostream* out) {
  *out << replaceResultName(result) << " (" << static_cast<int>(result) << ")";
}

}  // namespace plat
