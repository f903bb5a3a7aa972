#include "win/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include "file_io.h"
#include "plat/paths.h"
#include "plat/profile_document.h"
#include "plat/profile_read_scope.h"
#include "posix_error.h"
#include "win/errors.h"

namespace {

// Profile edits read and rewrite whole files; one at a time keeps two writers from losing each
// other's change.
std::mutex gFileMutex;

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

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

std::optional<std::u16string> readValue(LPCWSTR section, LPCWSTR key, LPCWSTR fileName) {
  if (!section || !key || !fileName) return std::nullopt;
  const auto path = plat::nativePath(std::u16string_view(fileName));
  std::lock_guard lock(gFileMutex);
  if (gReadCache.scopes > 0) {
    auto found = gReadCache.documents.find(path);
    if (found == gReadCache.documents.end()) {
      auto text = readFile(path);
      found = gReadCache.documents
                  .emplace(path, text ? std::optional(plat::ProfileDocument::parse(*text)) : std::nullopt)
                  .first;
    }
    if (!found->second) return std::nullopt;
    return found->second->value(section, key);
  }
  const auto text = readFile(path);
  if (!text) return std::nullopt;
  return plat::ProfileDocument::parse(*text).value(section, key);
}

int digitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return 99;
}

UINT leadingNumber(std::u16string_view text) {
  const bool negative = text.starts_with(u'-');
  if (negative || text.starts_with(u'+')) text.remove_prefix(1);
  UINT base = 10;
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') &&
      digitValue(text[2]) < 16) {
    base = 16;
    text.remove_prefix(2);
  }
  UINT number = 0;
  for (const char16_t c : text) {
    const int digit = digitValue(c);
    if (digit >= static_cast<int>(base)) break;
    number = number * base + static_cast<UINT>(digit);
  }
  return negative ? 0u - number : number;
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName) {
  if (!buffer || size == 0) return 0;
  std::u16string value;
  if (!section || !key) {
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
  const auto value = readValue(section, key, fileName);
  if (!value || value->empty()) return static_cast<UINT>(defaultValue);
  return leadingNumber(*value);
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
  if (!section || !fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto path = plat::nativePath(std::u16string_view(fileName));
  std::lock_guard lock(gFileMutex);
  gReadCache.documents.erase(path);
  std::error_code ignored;
  const bool exists = std::filesystem::exists(path, ignored);
  const auto text = exists ? readFile(path) : std::string();
  // A file that is there but cannot be read is not replaced by one holding only this value.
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

ProfileReadScope::ProfileReadScope() {
  ++gReadCache.scopes;
}

ProfileReadScope::~ProfileReadScope() {
  if (--gReadCache.scopes == 0) gReadCache.documents.clear();
}

}  // namespace plat
