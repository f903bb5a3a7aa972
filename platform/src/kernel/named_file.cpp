#include "named_file.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace plat {
namespace {

// As many links as Linux follows in one name before it says ELOOP.
constexpr int kMostLinks = 40;

}  // namespace

std::optional<std::filesystem::path> fileNamedBy(const std::filesystem::path& name) {
  std::filesystem::path current = name;
  for (int links = 0;; ++links) {
    // A name that cannot be looked at is no link: what the save does with it says why it fails.
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    if (links == kMostLinks) {
      errno = ELOOP;
      return std::nullopt;
    }
    char target[PATH_MAX];
    const ssize_t size = ::readlink(current.c_str(), target, sizeof target);
    if (size < 0) return std::nullopt;
    if (static_cast<std::size_t>(size) == sizeof target) {
      errno = ENAMETOOLONG;
      return std::nullopt;
    }
    const std::filesystem::path next(std::string(target, static_cast<std::size_t>(size)));
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
}

}  // namespace plat
