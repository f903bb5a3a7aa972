/*
 * Reads a whole file into a string, refusing anything that is not a regular file or is larger than
 * kMaxTextFileBytes, and gives the reason through an optional out parameter. Every refusal goes
 * through refuse, which also prints a one-time notice on standard error for the not-a-file and
 * too-large reasons. Descriptor closes the opened file on every return path.
 */
#include "plat/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <mutex>
#include <set>
#include <utility>

namespace plat {
namespace {

// Each refused file is named once per reason, not once per key read from it.
void reportOnce(const std::filesystem::path& path, TextFileError error) {
  static std::mutex mutex;
  static std::set<std::pair<std::filesystem::path, TextFileError>> reported;
  std::lock_guard lock(mutex);
  // The set keeps every path and reason pair for the life of the process, so a repeat refusal of
  // the same kind is silent.
  if (!reported.emplace(path, error).second) return;
  if (error == TextFileError::kNotAFile)
    std::cerr << path.string() << ": not a regular file; it is not read.\n";
  else
    std::cerr << path.string() << ": larger than " << kMaxTextFileBytes << " bytes; it is not read.\n";
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::optional<std::string> refuse(const std::filesystem::path& path, TextFileError reason,
                                  TextFileError* error) {
  // Missing, unreadable and link-loop files are only reported through error, never printed.
  if (reason == TextFileError::kNotAFile || reason == TextFileError::kTooLarge) reportOnce(path, reason);
  if (error) *error = reason;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> readTextFile(const std::filesystem::path& path, TextFileError* error) {
  // Set first so that a successful read leaves kNone in error.
  if (error) *error = TextFileError::kNone;
  // Opening without waiting: a FIFO without a writer would otherwise hold the open for ever.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    const TextFileError reason = errno == ENOENT || errno == ENOTDIR ? TextFileError::kMissing
                                 : errno == ELOOP                    ? TextFileError::kLinkLoop
                                                                     : TextFileError::kUnreadable;
    return refuse(path, reason, error);
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return refuse(path, TextFileError::kUnreadable, error);
  if (!S_ISREG(status.st_mode)) return refuse(path, TextFileError::kNotAFile, error);
  if (static_cast<std::uintmax_t>(status.st_size) > kMaxTextFileBytes)
    return refuse(path, TextFileError::kTooLarge, error);
  // The size is only what the file had when it was opened: reading stops one byte past the limit.
  std::string bytes;
  // The extra byte lets a file of unchanged size end on a zero-byte read without growing the
  // buffer. A 10-byte file gets 11 bytes, reads 10, then reads 0.
  bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
  std::size_t filled = 0;
  while (true) {
    if (filled == bytes.size()) {
      // A full buffer already past the limit means the file grew beyond it while being read.
      // Otherwise the buffer doubles, capped at one byte over the limit, so this check is what
      // ends the growth.
      if (bytes.size() > kMaxTextFileBytes) return refuse(path, TextFileError::kTooLarge, error);
      bytes.resize(std::min<std::size_t>(bytes.size() * 2, kMaxTextFileBytes + 1));
    }
    const ssize_t n = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refuse(path, TextFileError::kUnreadable, error);
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace plat
