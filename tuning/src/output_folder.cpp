// The wizard's output folder and the file-name form of a sensor's serial.
#include "tuning/output_folder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/exe_folder.h"
#include "device/file_probe.h"
#include "plat/utf8.h"
#include "win/char_class.h"
#include "win/files.h"
#include "win/time.h"

namespace {

bool IsAbsolute(const CString& base) {
  // A leading backslash or a drive letter with colon and backslash counts as absolute; anything
  // else is joined onto the program's folder.
  return (base.GetLength() >= 1 && base[0] == u'\\') ||
         (base.GetLength() >= 3 && base[1] == u':' && base[2] == u'\\');
}

void DropTrailingBackslash(CString& path) {
  if (!path.IsEmpty() && path[path.GetLength() - 1] == u'\\') path = path.Left(path.GetLength() - 1);
}

// ASCII characters that stay besides letters and digits: those every file system takes in a name.
bool IsPlainMark(char32_t c) {
  // Printable ASCII other than the listed characters, which are escaped instead.
  return c >= u' ' && c < 0x7F &&
         std::u16string_view(u"\"*/:<>?\\|%").find(static_cast<char16_t>(c)) == std::u16string_view::npos;
}

bool Stays(char32_t c, bool first) {
  // A dot is escaped only as the first character, so the name never starts with one.
  if (c == u'.') return !first;
  if (c < 0x80)
    return IsPlainMark(c) || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
  // Non-ASCII letters and digits stay when the system calls them alphanumeric; characters above
  // U+FFFF are always escaped.
  return c < 0x10000 && IsCharAlphaNumericW(static_cast<WCHAR>(c));
}

constexpr char16_t kHex[] = u"0123456789ABCDEF";

// FNV-1a over the serial's UTF-16 units, for the ending of a cut name.
std::uint64_t SerialHash(const CString& serial) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (int k = 0; k < serial.GetLength(); ++k) {
    const auto unit = static_cast<std::uint16_t>(serial[k]);
    // Each UTF-16 unit is hashed low byte first, then high byte.
    for (const int byte : {unit & 0xFF, unit >> 8}) {
      hash ^= static_cast<std::uint64_t>(byte);
      hash *= 0x100000001b3ull;
    }
  }
  return hash;
}

}  // namespace

// Builds the folder name and makes sure it exists, returning that result; path is set even when
// creating it fails. E.g. program folder "D:\app\", base "out", suffix "_x" and no date give
// "D:\app\out_x\".
BOOL BuildOutputFolder(LPCWSTR base, LPCWSTR suffix, int withDate, CString& path) {
  CString folder;
  GetExeFolder(folder);
  if (base) {
    const CString name(base);
    if (IsAbsolute(name)) {
      folder = name;
    } else {
      if (folder.IsEmpty() || folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
      folder += name;
    }
  }
  if (suffix) {
    DropTrailingBackslash(folder);
    // The suffix joins the last folder name rather than starting a new level; the date is appended
    // the same way.
    folder += suffix;
  }
  if (withDate) {
    DropTrailingBackslash(folder);
    SYSTEMTIME today;
    GetLocalTime(&today);
    CString date;
    date.Format(u"%04d%02d%02d", today.wYear, today.wMonth, today.wDay);
    folder += date;
  }
  // The result always ends in a backslash.
  if (folder.IsEmpty() || folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
  path = folder;
  return MakeSureDirectoryPathExists(folder.toUtf8().c_str());
}

// Makes a file name from a serial by escaping each character that may not stay as %XX of its UTF-8
// bytes, e.g. "A/B" gives "A%2FB". When the result is longer than kSerialNameBytes in UTF-8, it is
// cut at a character boundary and ends in "%-" and sixteen hex digits of the serial's hash, so
// different long serials still give different names.
CString SerialFileName(const CString& serial) {
  CString name;
  int bytes = 0;  // the UTF-8 length of name
  // Where the name may be cut: its length (in units and in bytes) after each character.
  std::vector<std::pair<int, int>> ends;
  for (int k = 0; k < serial.GetLength(); ++k) {
    char32_t c = serial[k];
    if (c >= 0xD800 && c < 0xDC00 && k + 1 < serial.GetLength() && serial[k + 1] >= 0xDC00 &&
        serial[k + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (serial[++k] - 0xDC00);
    if (Stays(c, k == 0)) {
      name += static_cast<WCHAR>(c);
      bytes += static_cast<int>(plat::utf8Bytes(c).size());
    } else {
      for (const char byte : plat::utf8Bytes(c)) {
        const auto b = static_cast<unsigned char>(byte);
        name += u'%';
        name += kHex[b >> 4];
        name += kHex[b & 0xF];
        bytes += 3;
      }
    }
    // Recorded after each character, so a cut never splits an escape or a surrogate pair.
    ends.emplace_back(name.GetLength(), bytes);
  }
  if (bytes <= kSerialNameBytes) return name;

  constexpr int kEndingBytes = 2 + 16;
  int keep = 0;
  for (const auto& [length, size] : ends)
    if (size <= kSerialNameBytes - kEndingBytes) keep = length;
  CString cut = name.Left(keep) + u"%-";
  const std::uint64_t hash = SerialHash(serial);
  // Sixteen hex digits, most significant first.
  for (int shift = 60; shift >= 0; shift -= 4) cut += kHex[(hash >> shift) & 0xF];
  return cut;
}
