#pragma once

// The serial a file-name part made by SerialFileName stands for, decoded on its own terms rather
// than with the code under test, for tests that read names back from the code or the file system.
#include <string>
#include <string_view>

namespace test_support {

// "%XX" is a byte of UTF-8 (a lone surrogate as its three-byte form), every other character is
// itself. The name must be whole: a cut one ("%-" and a hash) does not read back.
inline std::u16string serialFromFileName(std::u16string_view name) {
  std::u16string serial;
  std::string bytes;
  const auto flush = [&] {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
      for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
      if (c >= 0x10000) {
        serial += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        serial += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        serial += static_cast<char16_t>(c);
      }
      i += static_cast<std::size_t>(n);
    }
    bytes.clear();
  };
  for (std::size_t k = 0; k < name.size(); ++k) {
    if (name[k] == u'%') {
      bytes += static_cast<char>(std::stoi(std::string{char(name[k + 1]), char(name[k + 2])}, nullptr, 16));
      k += 2;
    } else {
      flush();
      serial += name[k];
    }
  }
  flush();
  return serial;
}

}  // namespace test_support
