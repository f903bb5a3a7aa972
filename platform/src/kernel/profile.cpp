#include "win/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "file_io.h"
#include "plat/paths.h"
#include "plat/profile_document.h"
#include "plat/profile_number.h"
#include "plat/profile_read_scope.h"
#include "plat/text_file.h"
#include "posix_error.h"
#include "win/errors.h"

namespace {

// Profile edits read and rewrite whole files; one at a time keeps two writers from losing each
// other's change.
std::mutex gFileMutex;

// The new text goes to a temporary file that then replaces the old one, so a failed write (a
// full disk) leaves the old file whole. A link is followed, so the linked file is the one edited.
// A file the user may not write is refused as Windows refuses a read-only one, and the new file
// keeps the old one's permissions and, where the user may give them, its owner and group.
bool replaceFile(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ignored;
  const auto target =
      std::filesystem::is_symlink(path, ignored) ? std::filesystem::canonical(path, ignored) : path;
  if (!plat::io::mayWrite(target)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  const auto temporary = std::filesystem::path(target.string() + ".tmp" + std::to_string(::getpid()));
  const int fd = plat::io::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    SetLastError(plat::win32ErrorFromErrno(errno, temporary));
    return false;
  }
  bool ok = plat::io::writeAll(fd, bytes);
  int error = errno;
  if (ok && existed) {
    ::fchmod(fd, old.st_mode & 07777);
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && plat::io::rename(temporary, target) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    SetLastError(plat::win32ErrorFromErrno(error, target));
  }
  return ok;
}

// The parses kept by the open ProfileReadScopes of this thread (a file that could not be read is
// kept as nothing).
struct ReadCache {
  int scopes = 0;
  std::map<std::filesystem::path, std::optional<plat::ProfileDocument>> documents;
};
thread_local ReadCache gReadCache;

// Runs `use` on the file's parse and gives its answer; nothing when the file cannot be read.
template <typename Use>
auto withDocument(LPCWSTR fileName, Use use)
    -> std::optional<decltype(use(std::declval<plat::ProfileDocument>()))> {
  if (!fileName) return std::nullopt;
  const auto path = plat::nativePath(std::u16string_view(fileName));
  std::lock_guard lock(gFileMutex);
  if (gReadCache.scopes > 0) {
    auto found = gReadCache.documents.find(path);
    if (found == gReadCache.documents.end()) {
      auto text = plat::readTextFile(path);
      found = gReadCache.documents
                  .emplace(path, text ? std::optional(plat::ProfileDocument::parse(*text)) : std::nullopt)
                  .first;
    }
    if (!found->second) return std::nullopt;
    return use(*found->second);
  }
  const auto text = plat::readTextFile(path);
  if (!text) return std::nullopt;
  return use(plat::ProfileDocument::parse(*text));
}

std::optional<std::u16string> readValue(LPCWSTR section, LPCWSTR key, LPCWSTR fileName) {
  if (!section || !key) return std::nullopt;
  auto value = withDocument(
      fileName, [&](const plat::ProfileDocument& document) { return document.value(section, key); });
  if (!value) return std::nullopt;
  return std::move(*value);
}

// The key-list form: each name ends with a terminator and the list with one more. A list that
// does not fit is cut, its last name too, and still ends with two terminators.
DWORD copyKeyNames(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName) {
  const auto names = withDocument(
      fileName, [&](const plat::ProfileDocument& document) { return document.keyNames(section); });
  std::u16string list;
  if (names)
    for (const auto& name : *names) (list += name) += u'\0';
  if (size < 2) {
    buffer[0] = u'\0';
    return 0;
  }
  if (list.size() + 1 > size) {
    std::copy_n(list.begin(), size - 2, buffer);
    buffer[size - 2] = buffer[size - 1] = u'\0';
    return size - 2;
  }
  std::copy(list.begin(), list.end(), buffer);
  buffer[list.size()] = u'\0';
  if (list.empty() && size > 1) buffer[1] = u'\0';
  return static_cast<DWORD>(list.empty() ? 0 : list.size());
}

int digitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return 99;
}

// The leading number, held at the nearest 64-bit value when it does not fit: a number is never
// wrapped into another one.
std::int64_t leadingNumber(std::u16string_view text) {
  const bool negative = text.starts_with(u'-');
  if (negative || text.starts_with(u'+')) text.remove_prefix(1);
  std::uint64_t base = 10;
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') &&
      digitValue(text[2]) < 16) {
    base = 16;
    text.remove_prefix(2);
  }
  // The magnitude is kept up to one past the largest 64-bit value, which only a negative fits.
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  std::uint64_t magnitude = 0;
  for (const char16_t c : text) {
    const int digit = digitValue(c);
    if (digit >= static_cast<int>(base)) break;
    magnitude = magnitude > (kLimit - static_cast<std::uint64_t>(digit)) / base
                    ? kLimit
                    : magnitude * base + static_cast<std::uint64_t>(digit);
  }
  if (negative)
    return magnitude == kLimit ? std::numeric_limits<std::int64_t>::min()
                               : -static_cast<std::int64_t>(magnitude);
  return magnitude >= kLimit ? std::numeric_limits<std::int64_t>::max()
                             : static_cast<std::int64_t>(magnitude);
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName) {
  if (!buffer || size == 0) return 0;
  std::u16string value;
  if (section && !key) return copyKeyNames(section, buffer, size, fileName);
  if (!section) {
    buffer[0] = u'\0';
    if (size > 1) buffer[1] = u'\0';
    return 0;
  }
  if (auto found = readValue(section, key, fileName))
    value = std::move(*found);
  else if (defaultValue)
    value = defaultValue;
  const std::size_t count = std::min<std::size_t>(value.size(), size - 1);
  std::copy_n(value.begin(), count, buffer);
  buffer[count] = u'\0';
  return static_cast<DWORD>(count);
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName) {
  const auto number = plat::readProfileNumber(section, key, fileName);
  if (!number) return static_cast<UINT>(defaultValue);
  // Every 32-bit number keeps its bit pattern (a negative one as Windows gives it); a larger one
  // is held at the nearest end rather than wrapped.
  const std::int64_t held =
      std::clamp<std::int64_t>(*number, std::numeric_limits<INT>::min(), std::numeric_limits<UINT>::max());
  return static_cast<UINT>(held);
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
  if (!section || !fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto path = plat::nativePath(std::u16string_view(fileName));
  std::lock_guard lock(gFileMutex);
  gReadCache.documents.erase(path);
  plat::TextFileError error = plat::TextFileError::kNone;
  auto text = plat::readTextFile(path, &error);
  if (!text && error == plat::TextFileError::kMissing) text = std::string();
  // A file that is there but cannot be read (or is no settings file) is not replaced by one
  // holding only this value.
  if (!text) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  auto document = plat::ProfileDocument::parse(*text);
  if (!key) {
    if (!document.removeSection(section)) return TRUE;
  } else if (!value) {
    if (!document.removeKey(section, key)) return TRUE;
  } else {
    document.setValue(section, key, value);
  }
  return replaceFile(path, document.serialize()) ? TRUE : FALSE;
}

namespace plat {

std::optional<std::int64_t> readProfileNumber(LPCWSTR section, LPCWSTR key, LPCWSTR fileName) {
  const auto value = readValue(section, key, fileName);
  if (!value || value->empty()) return std::nullopt;
  return leadingNumber(*value);
}

ProfileReadScope::ProfileReadScope() {
  ++gReadCache.scopes;
}

ProfileReadScope::~ProfileReadScope() {
  if (--gReadCache.scopes == 0) gReadCache.documents.clear();
}

}  // namespace plat
