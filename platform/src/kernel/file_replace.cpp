#include "file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "file_io.h"
#include "posix_error.h"
#include "win/errors.h"

namespace plat {
namespace {

ReplaceResult fail(ReplaceResult result, DWORD error) {
  SetLastError(error);
  return result;
}

}  // namespace

// A link is followed, so the linked file is the one replaced. Only a regular file is replaced (a
// FIFO or a device is no file of ours), and one the user may not write is refused as Windows
// refuses a read-only one. The new file keeps the old one's permissions and, where the user may
// give them, its owner and group.
ReplaceResult replaceFile(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ignored;
  const auto target =
      std::filesystem::is_symlink(path, ignored) ? std::filesystem::canonical(path, ignored) : path;
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if ((existed && !S_ISREG(old.st_mode)) || !io::mayWrite(target))
    return fail(ReplaceResult::kNotWritten, ERROR_ACCESS_DENIED);
  const auto temporary = std::filesystem::path(target.string() + ".tmp" + std::to_string(::getpid()));
  const int fd = io::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(ReplaceResult::kNotCreated, win32ErrorFromErrno(errno, temporary));
  bool ok = io::writeAll(fd, bytes);
  if (ok && existed) io::giveAccessOf(fd, old);
  ok = ok && io::flush(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && io::rename(temporary, target) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    io::unlink(temporary);
    return fail(ReplaceResult::kNotWritten, win32ErrorFromErrno(error, target));
  }
  // Until the folder is flushed, a power loss may bring the old file back, or none; the new one is
  // in place either way, but the save is not known to last.
  if (io::flushFolder(target.has_parent_path() ? target.parent_path() : ".") != 0)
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
