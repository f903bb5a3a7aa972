// The profile functions on arbitrary file bytes: reading keys of any name with buffers of any
// size, writing a key, and the device layer's readers on top. A plain value written must read
// back as itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "device/profile_values.h"
#include "fuzz_support.h"
#include "win/profile.h"

namespace {

// Bytes as Latin-1 characters: every byte value reaches the parser.
std::u16string Wide(const std::string& bytes) {
  return std::u16string(bytes.begin(), bytes.end());
}

// A name or value the profile functions keep as it is: no blanks around it, no quotes around it,
// nothing that starts a comment or a section or ends a line.
bool IsPlain(const std::u16string& text, bool isName) {
  if (text.empty() || text.front() == u' ' || text.front() == u'\t' || text.back() == u' ' ||
      text.back() == u'\t')
    return false;
  if (text.size() >= 2 && text.front() == text.back() && (text.front() == u'"' || text.front() == u'\''))
    return false;
  for (const char16_t c : text) {
    if (c < 0x20 || c >= 0x7F) return false;
    if (isName && (c == u'=' || c == u'[' || c == u']' || c == u';')) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::u16string section = Wide(input.ConsumeRandomLengthString(24));
  const std::u16string key = Wide(input.ConsumeRandomLengthString(24));
  const std::u16string value = Wide(input.ConsumeRandomLengthString(40));
  const DWORD bufferSize = input.ConsumeIntegralInRange<DWORD>(1, 300);
  const std::string file = input.ConsumeRemainingBytesAsString();
  const std::u16string path =
      fuzz::WriteInputFile(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), "profile.ini");

  std::u16string buffer(bufferSize, u'\0');
  const DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), u"dflt", buffer.data(),
                                                bufferSize, path.c_str());
  if (length >= bufferSize || buffer[length] != u'\0') __builtin_trap();
  GetPrivateProfileIntW(section.c_str(), key.c_str(), -7, path.c_str());
  int number = 0;
  ReadProfileInt(section.c_str(), key.c_str(), path.c_str(), number);
  double real = 0;
  ReadProfileDouble(section.c_str(), key.c_str(), path.c_str(), real);
  ProfileKeyExists(u"PARAMETERS", u"gain", path.c_str());

  if (!WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str())) return 0;
  if (IsPlain(section, true) && IsPlain(key, true) && IsPlain(value, false) && value.size() < 80) {
    WCHAR back[80] = {};
    GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", back, 80, path.c_str());
    if (value != back) __builtin_trap();
  }
  return 0;
}
