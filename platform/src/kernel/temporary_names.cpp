#include "temporary_names.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "file_io.h"

namespace plat {
namespace {

constexpr std::string_view kMark = ".tmp";
// The longest ending a name is given: the mark, a process id of at most kMaxPidDigits digits, and
// "." with a count of at most three digits.
constexpr std::size_t kMaxPidDigits = 9;
constexpr int kNamesTried = 100;
constexpr std::size_t kLongestEnding = kMark.size() + kMaxPidDigits + 4;
// What stands for the cut end of a long name: '~' and eight hexadecimal digits.
constexpr std::size_t kTailSize = 9;
// The limit of a name where the folder does not say it: what Linux file systems take.
constexpr long kUsualNameLimit = 255;

std::filesystem::path folderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::size_t nameLimitOf(const std::filesystem::path& folder) {
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return static_cast<std::size_t>(limit > 0 ? limit : kUsualNameLimit);
}

// FNV-1a: the same tail for the same name in every process and every build.
std::uint32_t nameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

bool isContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// What a temporary name of the file starts with before its mark: the file's name, or where the
// longest ending would not fit beside it, its start cut before a character and the tail.
std::string stemOf(const std::string& name, std::size_t nameLimit) {
  if (name.size() + kLongestEnding <= nameLimit) return name;
  std::size_t kept = nameLimit > kLongestEnding + kTailSize ? nameLimit - kLongestEnding - kTailSize : 0;
  while (kept > 0 && isContinuationByte(name[kept])) --kept;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string stem = name.substr(0, kept) + '~';
  const std::uint32_t hash = nameHash(name);
  for (int shift = 28; shift >= 0; shift -= 4) stem += kDigits[(hash >> shift) & 0xF];
  return stem;
}

std::string temporaryName(const std::string& stem, pid_t pid, int count) {
  std::string name = stem + std::string(kMark) + std::to_string(pid);
  if (count > 0) name += "." + std::to_string(count);
  return name;
}

// Digits as makeTemporaryName writes them: no sign, no leading zero, at most `most` of them.
std::optional<long> numberIn(std::string_view digits, std::size_t most) {
  if (digits.empty() || digits.size() > most || digits.front() == '0' ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  long number = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return number;
}

// The process in a temporary name whose stem (what comes before its mark) is `stem`; nothing for
// any other name. Only the forms makeTemporaryName writes count, so that no file a person named
// like one is taken for one.
std::optional<pid_t> processOf(std::string_view name, std::string_view stem) {
  if (stem.empty() || !name.starts_with(stem) || !name.substr(stem.size()).starts_with(kMark))
    return std::nullopt;
  std::string_view ending = name.substr(stem.size() + kMark.size());
  const std::size_t dot = ending.find('.');
  if (dot != std::string_view::npos && !numberIn(ending.substr(dot + 1), 3)) return std::nullopt;
  const auto pid = numberIn(ending.substr(0, dot), kMaxPidDigits);
  if (!pid) return std::nullopt;
  return static_cast<pid_t>(*pid);
}

// A process that cannot be signalled for lack of permission runs under another user: it stays.
bool leftBehindBy(pid_t pid) {
  return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
}

// Whether the name is a leftover of a save of the file whose names start with `stem`: a regular
// file (never a link or a folder) of a process that is gone or of this one.
bool isLeftover(const std::filesystem::path& path, std::string_view stem) {
  const auto pid = processOf(path.filename().string(), stem);
  struct stat status {};
  return pid && ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && leftBehindBy(*pid);
}

}  // namespace

std::optional<std::filesystem::path> makeTemporaryName(
    const std::filesystem::path& file, const std::function<int(const std::filesystem::path&)>& make) {
  const std::string stem = stemOf(file.filename().string(), nameLimitOf(folderOf(file)));
  for (int count = 0; count < kNamesTried; ++count) {
    const auto name = file.parent_path() / temporaryName(stem, ::getpid(), count);
    if (make(name) == 0) return name;
    if (errno != EEXIST) return std::nullopt;
    if (isLeftover(name, stem)) {
      if (io::unlink(name) != 0) return std::nullopt;
      if (make(name) == 0) return name;
      if (errno != EEXIST) return std::nullopt;
    }
  }
  errno = EEXIST;
  return std::nullopt;
}

void removeLeftoversOf(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  if (name.empty()) return;
  const auto folder = folderOf(file);
  const std::string stem = stemOf(name, nameLimitOf(folder));
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error))
    if (isLeftover(entry->path(), stem)) io::unlink(entry->path());
}

}  // namespace plat
