#include "temporary_names.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "file_io.h"

namespace plat {
namespace {

constexpr std::string_view kMark = ".tmp";

// The process in a temporary name of the file called `file`; nothing for any other name, and
// nothing for a file without a name, whose names would be those of no file. Only the form
// temporaryNameOf writes counts (no sign, no leading zero), so that no file a person named like it
// is taken for one.
std::optional<pid_t> processOf(std::string_view name, std::string_view file) {
  if (file.empty() || !name.starts_with(file) || !name.substr(file.size()).starts_with(kMark))
    return std::nullopt;
  const std::string_view digits = name.substr(file.size() + kMark.size());
  if (digits.empty() || digits.size() > 9 || digits.front() == '0' ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return static_cast<pid_t>(std::stol(std::string(digits)));
}

// A process that cannot be signalled for lack of permission runs under another user: it stays.
bool leftBehindBy(pid_t pid) {
  return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
}

}  // namespace

std::filesystem::path temporaryNameOf(const std::filesystem::path& file) {
  return std::filesystem::path(file.string() + std::string(kMark) + std::to_string(::getpid()));
}

void removeLeftoversOf(const std::filesystem::path& file) {
  const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const std::string name = file.filename().string();
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const auto pid = processOf(entry->path().filename().string(), name);
    std::error_code ignored;
    if (pid && std::filesystem::is_regular_file(entry->symlink_status(ignored)) && leftBehindBy(*pid))
      io::unlink(entry->path());
  }
}

}  // namespace plat
