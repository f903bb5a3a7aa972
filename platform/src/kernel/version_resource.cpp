/*
 * Emulates the Win32 version-information calls for the running program.
 * installModuleVersionResource flattens a VersionResource into a self-contained byte block held
 * under one mutex. GetFileVersionInfoSizeW and GetFileVersionInfoW hand out a copy of that block
 * when the file name leads to the program file. VerQueryValueW then reads the caller's copy by
 * offsets, with no lock or shared state. Until a block is installed, or after
 * removeModuleVersionResource, the calls fail with the error Win32 gives a file without such a
 * resource.
 */
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "plat/paths.h"
#include "plat/program_folder.h"
#include "plat/version_block.h"
#include "win/errors.h"
#include "win/version.h"

namespace plat {
namespace {

// The block is position-independent: every reference is a byte offset from its start, so a
// copy anywhere (the caller's buffer) reads the same. Strings are NUL-terminated UTF-16.
constexpr DWORD kBlockMagic = 0x4B4C4256;  // "VBLK"

// Starts every block. The translation array holds one language and code-page WORD pair per
// translation, tableCount TableHeaders start at tableOffset, and size is the whole block's length.
struct BlockHeader {
  DWORD magic;
  DWORD size;
  DWORD translationOffset;
  DWORD translationBytes;
  DWORD tableCount;
  DWORD tableOffset;
};

struct TableHeader {
  WORD language;
  WORD codePage;
  DWORD entryCount;
  DWORD entryOffset;
};

// Key and value are offsets of NUL-terminated strings written after the table's entry array.
struct StringEntry {
  DWORD keyOffset;
  DWORD valueOffset;
  DWORD valueChars;  // including the terminator
};

// Offsets, not pointers, are handed out because each reserve may move the vector's storage.
class BlockWriter {
 public:
  DWORD reserve(std::size_t bytes) {
    const auto offset = static_cast<DWORD>(bytes_.size());
    bytes_.resize(bytes_.size() + bytes);
    return offset;
  }
  template <typename T>
  void put(DWORD offset, const T& value) {
    std::memcpy(bytes_.data() + offset, &value, sizeof(T));
  }
  DWORD appendString(std::u16string_view text) {
    // Resizing zero-fills the new bytes, so the terminator comes from reserve and only the
    // characters are copied.
    const DWORD offset = reserve((text.size() + 1) * sizeof(char16_t));
    std::memcpy(bytes_.data() + offset, text.data(), text.size() * sizeof(char16_t));
    return offset;
  }
  std::vector<BYTE> finish() { return std::move(bytes_); }

 private:
  std::vector<BYTE> bytes_;
};

// Lays out the header slot, the translation pairs and the table headers, then for each table its
// entry array followed by that table's key and value strings.
std::vector<BYTE> buildBlock(const VersionResource& resource) {
  BlockWriter writer;
  BlockHeader header{};
  header.magic = kBlockMagic;
  const DWORD headerOffset = writer.reserve(sizeof(BlockHeader));

  header.translationBytes = static_cast<DWORD>(resource.translations.size() * 2 * sizeof(WORD));
  header.translationOffset = writer.reserve(header.translationBytes);
  for (std::size_t i = 0; i < resource.translations.size(); ++i) {
    const WORD pair[2] = {resource.translations[i].language, resource.translations[i].codePage};
    writer.put(static_cast<DWORD>(header.translationOffset + i * sizeof(pair)), pair);
  }

  header.tableCount = static_cast<DWORD>(resource.stringTables.size());
  header.tableOffset = writer.reserve(resource.stringTables.size() * sizeof(TableHeader));
  for (std::size_t t = 0; t < resource.stringTables.size(); ++t) {
    const auto& source = resource.stringTables[t];
    TableHeader table{source.language, source.codePage, static_cast<DWORD>(source.strings.size()), 0};
    table.entryOffset = writer.reserve(source.strings.size() * sizeof(StringEntry));
    for (std::size_t e = 0; e < source.strings.size(); ++e) {
      const auto& [key, value] = source.strings[e];
      StringEntry entry{};
      entry.keyOffset = writer.appendString(key);
      entry.valueOffset = writer.appendString(value);
      entry.valueChars = static_cast<DWORD>(value.size() + 1);
      writer.put(static_cast<DWORD>(table.entryOffset + e * sizeof(StringEntry)), entry);
    }
    writer.put(static_cast<DWORD>(header.tableOffset + t * sizeof(TableHeader)), table);
  }

  auto bytes = writer.finish();
  // The header is written last because its size is known only once every string is appended.
  header.size = static_cast<DWORD>(bytes.size());
  std::memcpy(bytes.data() + headerOffset, &header, sizeof(header));
  return bytes;
}

struct ModuleVersion {
  std::mutex mutex;
  std::optional<std::vector<BYTE>> block;
};

ModuleVersion& moduleVersion() {
  static ModuleVersion instance;
  return instance;
}

std::u16string_view viewOf(LPCWSTR text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

// The program file is the only module; a path names it when both lead to the same file name.
bool namesOwnModule(std::u16string_view path) {
  return nativePath(path) == programFile();
}

// The module's block, or nothing with the last error set as Win32 sets it for that path.
std::optional<std::vector<BYTE>> blockFor(LPCWSTR fileName) {
  const auto path = viewOf(fileName);
  if (path.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  if (namesOwnModule(path)) {
    auto& module = moduleVersion();
    std::lock_guard lock(module.mutex);
    // Returns a copy taken under the lock, so a later remove or install does not change what the
    // caller holds.
    if (module.block) return module.block;
  }
  std::error_code error;
  // Any other file, and the program file with no block installed, end here.
  SetLastError(std::filesystem::exists(nativePath(path), error) ? ERROR_RESOURCE_TYPE_NOT_FOUND
                                                                : ERROR_FILE_NOT_FOUND);
  return std::nullopt;
}

// Folds only ASCII letters; other characters must match exactly.
bool equalNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) {
      return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::vector<std::u16string_view> splitPath(std::u16string_view path) {
  std::vector<std::u16string_view> parts;
  // Splits on backslashes and drops empty parts, so \StringFileInfo\040904B0\Name and
  // StringFileInfo\040904B0\Name both give three parts.
  while (!path.empty()) {
    const auto cut = path.find(u'\\');
    const auto part = path.substr(0, cut);
    if (!part.empty()) parts.push_back(part);
    if (cut == std::u16string_view::npos) break;
    path.remove_prefix(cut + 1);
  }
  return parts;
}

// "llllcccc": language and code page as eight hexadecimal digits, either case.
std::optional<DWORD> parseTranslationKey(std::u16string_view text) {
  if (text.size() != 8) return std::nullopt;
  DWORD value = 0;
  for (const char16_t c : text) {
    DWORD digit;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      return std::nullopt;
    // Example: 040904B0 gives 0x040904B0, whose high word is the language and low word the code
    // page, as findString compares them.
    value = value << 4 | digit;
  }
  return value;
}

template <typename T>
T readAt(const BYTE* block, DWORD offset) {
  T value;
  // memcpy lets a structure be read at any offset, whether or not it is aligned for T.
  std::memcpy(&value, block + offset, sizeof(T));
  return value;
}

const char16_t* stringAt(const BYTE* block, DWORD offset) {
  return reinterpret_cast<const char16_t*>(block + offset);
}

// The entry of key in the string table of translation (language << 16 | code page).
std::optional<StringEntry> findString(const BYTE* block, const BlockHeader& header, DWORD translation,
                                      std::u16string_view key) {
  for (DWORD t = 0; t < header.tableCount; ++t) {
    const auto table = readAt<TableHeader>(block, header.tableOffset + t * sizeof(TableHeader));
    if ((static_cast<DWORD>(table.language) << 16 | table.codePage) != translation) continue;
    for (DWORD e = 0; e < table.entryCount; ++e) {
      const auto entry = readAt<StringEntry>(block, table.entryOffset + e * sizeof(StringEntry));
      // The stored key is measured up to its terminator. The first case-insensitive match across
      // the tables with exactly this translation is returned.
      if (equalNoCase(stringAt(block, entry.keyOffset), key)) return entry;
    }
  }
  return std::nullopt;
}

}  // namespace

void installModuleVersionResource(const VersionResource& resource) {
  auto block = buildBlock(resource);
  auto& module = moduleVersion();
  std::lock_guard lock(module.mutex);
  module.block = std::move(block);
}

void removeModuleVersionResource() {
  auto& module = moduleVersion();
  std::lock_guard lock(module.mutex);
  module.block.reset();
}

}  // namespace plat

using namespace plat;

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
  // Always zeroed, since GetFileVersionInfoW ignores it. A failure returns 0 with the last error
  // set by blockFor.
  if (handle) *handle = 0;
  const auto block = blockFor(fileName);
  return block ? static_cast<DWORD>(block->size()) : 0;
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD /*handle*/, DWORD size, LPVOID data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto block = blockFor(fileName);
  if (!block) return FALSE;
  // A partial copy would leave offsets that point past the caller's buffer.
  if (size < block->size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // Only the block's own length is copied; the rest of a larger buffer is left untouched.
  std::memcpy(data, block->data(), block->size());
  return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length) {
  if (!block || !subBlock || !buffer || !length) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* bytes = static_cast<const BYTE*>(block);
  const auto header = readAt<BlockHeader>(bytes, 0);
  // The block must be one copied out by GetFileVersionInfoW, since every later read follows
  // offsets stored inside it.
  if (header.magic != kBlockMagic) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto parts = splitPath(subBlock);
  // The translation array's length is in bytes. With no translations, the query fails like an
  // unknown path.
  if (parts.size() == 2 && equalNoCase(parts[0], u"VarFileInfo") && equalNoCase(parts[1], u"Translation") &&
      header.translationBytes > 0) {
    *buffer = const_cast<BYTE*>(bytes + header.translationOffset);
    *length = header.translationBytes;
    return TRUE;
  }
  if (parts.size() == 3 && equalNoCase(parts[0], u"StringFileInfo")) {
    const auto translation = parseTranslationKey(parts[1]);
    // A string's length is in characters, terminator included, and buffer points into the caller's
    // block.
    if (const auto entry = translation ? findString(bytes, header, *translation, parts[2]) : std::nullopt) {
      *buffer = const_cast<BYTE*>(bytes + entry->valueOffset);
      *length = entry->valueChars;
      return TRUE;
    }
  }
  SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return FALSE;
}
