#include "win/profile.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "file_replace.h"
#include "plat/paths.h"
#include "plat/profile_document.h"
#include "plat/profile_number.h"
#include "plat/profile_read_scope.h"
#include "plat/profile_write_scope.h"
#include "plat/text_encoding.h"
#include "plat/text_file.h"
#include "win/errors.h"

namespace {

// Profile edits read and rewrite whole files; one at a time keeps two writers from losing each
// other's change.
std::mutex gFileMutex;

// The parses kept by the open ProfileReadScopes of this thread (a file that could not be read is
// kept as nothing).
struct ReadCache {
  int scopes = 0;
  std::map<std::filesystem::path, std::optional<plat::ProfileDocument>> documents;
};
thread_local ReadCache gReadCache;

// The edits of the open ProfileWriteScopes of this thread: one parse per file, and whether it
// changed since it was read (a file no write changed is not replaced); and the files a write could
// not edit, with the reason, so that the commit fails rather than say they were saved.
struct Edited {
  plat::ProfileDocument document;
  bool changed = false;
};
struct PendingEdits {
  int scopes = 0;
  std::map<std::filesystem::path, Edited> files;
  std::map<std::filesystem::path, DWORD> refused;
};
thread_local PendingEdits gPendingEdits;

// Runs `use` on the file's parse and gives its answer; nothing when the file cannot be read.
template <typename Use>
auto withDocument(LPCWSTR fileName, Use use)
    -> std::optional<decltype(use(std::declval<plat::ProfileDocument>()))> {
  if (!fileName) return std::nullopt;
  const auto path = plat::nativePath(std::u16string_view(fileName));
  std::lock_guard lock(gFileMutex);
  if (const auto edited = gPendingEdits.files.find(path); edited != gPendingEdits.files.end())
    return use(edited->second.document);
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

// The file's parse for an edit; an empty one for a missing file. A file that is there but cannot
// be read (or is no settings file), and one that holds no text an edit can go into, is not
// replaced by one holding the edit: nothing, with the last error set.
std::optional<plat::ProfileDocument> documentToEdit(const std::filesystem::path& path) {
  plat::TextFileError error = plat::TextFileError::kNone;
  auto text = plat::readTextFile(path, &error);
  if (!text && error == plat::TextFileError::kMissing) text = std::string();
  if (!text) {
    SetLastError(error == plat::TextFileError::kLinkLoop ? ERROR_CANT_RESOLVE_FILENAME : ERROR_ACCESS_DENIED);
    return std::nullopt;
  }
  if (!plat::isWritableText(*text)) {
    SetLastError(ERROR_INVALID_DATA);
    return std::nullopt;
  }
  return plat::ProfileDocument::parse(*text);
}

// A write's edit of the parse: a null key removes the section, a null value the key. Whether
// anything changed.
bool edit(plat::ProfileDocument& document, LPCWSTR section, LPCWSTR key, LPCWSTR value) {
  if (!key) return document.removeSection(section);
  if (!value) return document.removeKey(section, key);
  document.setValue(section, key, value);
  return true;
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
  // A name that would make a line of its own or a comment, or write into another section or key,
  // is refused.
  if (!section || !fileName || !plat::ProfileDocument::isWritableSection(section) ||
      (key && !plat::ProfileDocument::isWritableKey(key))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto path = plat::nativePath(std::u16string_view(fileName));
  std::lock_guard lock(gFileMutex);
  gReadCache.documents.erase(path);
  if (gPendingEdits.scopes > 0) {
    if (const auto refused = gPendingEdits.refused.find(path); refused != gPendingEdits.refused.end()) {
      SetLastError(refused->second);
      return FALSE;
    }
    auto edited = gPendingEdits.files.find(path);
    if (edited == gPendingEdits.files.end()) {
      auto document = documentToEdit(path);
      if (!document) {
        gPendingEdits.refused.emplace(path, GetLastError());
        return FALSE;
      }
      edited = gPendingEdits.files.emplace(path, Edited{std::move(*document)}).first;
    }
    if (edit(edited->second.document, section, key, value)) edited->second.changed = true;
    return TRUE;
  }
  auto document = documentToEdit(path);
  if (!document) return FALSE;
  if (!edit(*document, section, key, value)) return TRUE;
  return plat::replaceFile(path, document->serialize()) == plat::ReplaceResult::kReplaced ? TRUE : FALSE;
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

ProfileWriteScope::ProfileWriteScope() {
  ++gPendingEdits.scopes;
}

ProfileWriteScope::~ProfileWriteScope() {
  if (--gPendingEdits.scopes == 0) {
    gPendingEdits.files.clear();
    gPendingEdits.refused.clear();
  }
}

void ProfileWriteScope::startFrom(std::u16string_view fileName, std::string_view bytes) {
  const auto path = nativePath(fileName);
  std::lock_guard lock(gFileMutex);
  gReadCache.documents.erase(path);
  gPendingEdits.refused.erase(path);
  gPendingEdits.files.insert_or_assign(path, Edited{ProfileDocument::parse(bytes), true});
}

ReplaceResult ProfileWriteScope::commit() {
  std::lock_guard lock(gFileMutex);
  auto files = std::move(gPendingEdits.files);
  gPendingEdits.files.clear();
  const auto refused = std::move(gPendingEdits.refused);
  gPendingEdits.refused.clear();
  if (!refused.empty()) {
    SetLastError(refused.begin()->second);
    return ReplaceResult::kNotWritten;
  }
  for (const auto& [path, edited] : files) {
    if (!edited.changed) continue;
    if (const ReplaceResult result = replaceFile(path, edited.document.serialize());
        result != ReplaceResult::kReplaced)
      return result;
  }
  return ReplaceResult::kReplaced;
}

}  // namespace plat
