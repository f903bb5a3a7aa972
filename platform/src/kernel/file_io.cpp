/*
 * Wraps the POSIX file calls the platform uses so that disk faults can be injected: limited free
 * space, one read-only folder, a budget of changes after which calls fail with EIO, and refusal of
 * unnamed files. The settings live in one Faults object under its mutex and are set through the
 * plat:: setters. Each plat::io call that changes the disk first passes takeChange, which spends
 * the budget and counts the change as a flush, a placement or another kind for diskChanges().
 * Refusals are reported the POSIX way, as -1 or false with errno set.
 */
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <string>

#include "plat/file_faults.h"

namespace {

struct Faults {
  std::mutex mutex;
  // Empty means unlimited; otherwise writes draw this down.
  std::optional<std::uint64_t> freeBytes;
  std::optional<std::filesystem::path> readOnlyFolder;
  // Empty means no limit; at zero every counted change fails.
  std::optional<std::uint64_t> changesLeft;
  bool unnamedFilesRefused = false;
  plat::DiskChanges changes;
};

Faults& faults() {
  static Faults f;
  return f;
}

// Only the forms that report errors by a code: a name that cannot be made whole (an empty one)
// must fail the call it belongs to, never throw out of it.
bool isReadOnlyFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(faults().mutex);
  const auto& readOnly = faults().readOnlyFolder;
  if (!readOnly) return false;
  std::error_code ignored;
  // Only the folder itself matches, not its subfolders: files directly inside the read-only folder
  // are refused, and deeper files are not.
  return std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ignored), ignored) ==
         std::filesystem::weakly_canonical(*readOnly, ignored);
}

bool inReadOnlyFolder(const std::filesystem::path& path) {
  std::error_code ignored;
  return isReadOnlyFolder(std::filesystem::absolute(path, ignored).parent_path());
}

// How many of `wanted` bytes the disk still takes; what is granted is used up.
std::size_t granted(std::size_t wanted) {
  std::lock_guard lock(faults().mutex);
  auto& free = faults().freeBytes;
  if (!free) return wanted;
  // With 100 bytes free and 4096 wanted, 100 are granted and 0 remain. The next call then grants
  // 0, and writeAll reports ENOSPC.
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(*free, wanted));
  *free -= n;
  return n;
}

enum class Change { kOther, kFlush, kPlacement };

// Whether the disk takes one more change, which is then counted; errno EIO when it takes none.
bool takeChange(Change kind) {
  std::lock_guard lock(faults().mutex);
  auto& left = faults().changesLeft;
  if (left) {
    // A spent budget fails without counting the change. A change that passes here is counted even
    // if the real call after it fails.
    if (*left == 0) {
      errno = EIO;
      return false;
    }
    --*left;
  }
  auto& changes = faults().changes;
  ++changes.all;
  if (kind == Change::kFlush) ++changes.flushes;
  if (kind == Change::kPlacement) ++changes.placements;
  return true;
}

// Links the open unnamed file under `name`, as one change of the given kind. The link goes
// through /proc/self/fd: a link of the descriptor itself (AT_EMPTY_PATH) needs a privilege.
int linkUnnamed(int fd, const std::filesystem::path& name, Change kind) {
  if (inReadOnlyFolder(name)) {
    errno = EACCES;
    return -1;
  }
  if (!takeChange(kind)) return -1;
  // The descriptor's /proc entry is a symlink; AT_SYMLINK_FOLLOW makes linkat link the file it
  // points to rather than the link itself.
  const std::string open = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, open.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
}

}  // namespace

namespace plat {

void setFreeDiskSpace(std::optional<std::uint64_t> bytes) {
  std::lock_guard lock(faults().mutex);
  faults().freeBytes = bytes;
}

void setReadOnlyFolder(std::optional<std::filesystem::path> folder) {
  std::lock_guard lock(faults().mutex);
  faults().readOnlyFolder = std::move(folder);
}

void setDiskChangesLeft(std::optional<std::uint64_t> changes) {
  std::lock_guard lock(faults().mutex);
  faults().changesLeft = changes;
}

void setUnnamedFilesRefused(bool refused) {
  std::lock_guard lock(faults().mutex);
  faults().unnamedFilesRefused = refused;
}

DiskChanges diskChanges() {
  std::lock_guard lock(faults().mutex);
  return faults().changes;
}

}  // namespace plat

namespace plat::io {

int open(const std::filesystem::path& path, int flags, mode_t mode) {
  // Only a missing file counts as created. Opening an existing file with O_CREAT spends no change
  // unless O_TRUNC is also set.
  const bool creates = (flags & O_CREAT) && ::access(path.c_str(), F_OK) != 0;
  if (creates && inReadOnlyFolder(path)) {
    errno = EACCES;
    return -1;
  }
  if ((creates || (flags & O_TRUNC)) && !takeChange(Change::kOther)) return -1;
  return ::open(path.c_str(), flags, mode);
}

int openUnnamed(const std::filesystem::path& folder, mode_t mode) {
  {
    std::lock_guard lock(faults().mutex);
    if (faults().unnamedFilesRefused) {
      errno = EOPNOTSUPP;
      return -1;
    }
  }
  if (isReadOnlyFolder(folder)) {
    errno = EACCES;
    return -1;
  }
  if (!takeChange(Change::kOther)) return -1;
  // The file has no name until placeUnnamed or nameUnnamed links it into a folder.
  return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

// Counted as a placement, as rename is; nameUnnamed links the same way but counts as another kind
// of change.
int placeUnnamed(int fd, const std::filesystem::path& name) {
  return linkUnnamed(fd, name, Change::kPlacement);
}

int nameUnnamed(int fd, const std::filesystem::path& name) {
  return linkUnnamed(fd, name, Change::kOther);
}

bool writeAll(int fd, std::string_view bytes) {
  // One change is counted per call, however many write rounds follow; an empty write counts none.
  if (!bytes.empty() && !takeChange(Change::kOther)) return false;
  while (!bytes.empty()) {
    // The grant can shorten a write, and short writes loop until all bytes are written or space
    // runs out.
    const std::size_t allowed = granted(bytes.size());
    if (allowed == 0) {
      errno = ENOSPC;
      return false;
    }
    const ssize_t n = ::write(fd, bytes.data(), allowed);
    // An interrupted write is retried without spending another change.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets EIO so the caller still has an errno to report.
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void giveAccessOf(int fd, const struct stat& like) {
  // A refused change skips both steps without reporting, since the call returns nothing.
  if (!takeChange(Change::kOther)) return;
  ::fchmod(fd, like.st_mode & 07777);
  // When the owner cannot be changed, the current owner is kept and only the group is tried; that
  // second result is ignored.
  if (::fchown(fd, like.st_uid, like.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), like.st_gid);
}

int flush(int fd) {
  if (!takeChange(Change::kFlush)) return -1;
  return ::fsync(fd);
}

int flushFolder(const std::filesystem::path& folder) {
  if (!takeChange(Change::kFlush)) return -1;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int result = ::fsync(fd);
  // A file system that has no flush for folders (EINVAL) leaves nothing to wait for.
  if (result != 0 && errno == EINVAL) result = 0;
  // errno is saved across close so that close cannot overwrite the fsync result.
  const int error = errno;
  ::close(fd);
  errno = error;
  return result;
}

int rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Both the source and the target folders are checked.
  if (inReadOnlyFolder(from) || inReadOnlyFolder(to)) {
    errno = EACCES;
    return -1;
  }
  if (!takeChange(Change::kPlacement)) return -1;
  return ::rename(from.c_str(), to.c_str());
}

int unlink(const std::filesystem::path& path) {
  if (inReadOnlyFolder(path)) {
    errno = EACCES;
    return -1;
  }
  if (!takeChange(Change::kOther)) return -1;
  return ::unlink(path.c_str());
}

bool mayWrite(const std::filesystem::path& path) {
  struct stat status {};
  // A file that cannot be stat'ed, such as one not yet created, is reported as writable.
  if (::stat(path.c_str(), &status) != 0) return true;
  // A file with no write bit for anyone, or one that access() refuses, gives EACCES.
  if ((status.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) {
    errno = EACCES;
    return false;
  }
  return true;
}

}  // namespace plat::io
