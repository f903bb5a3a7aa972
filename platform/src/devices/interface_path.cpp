/*
 * Converts between InterfacePath values and path text in the Windows form, and between GUIDs and
 * their braced text. formatInterfacePath joins kind, lower-case IDs, instance and class GUID with
 * '#', and parseInterfacePath splits on '#' and rebuilds each field, rejecting any text that does
 * not fit exactly. A round trip holds only for ASCII instances without '#', which
 * realHidInterfacePaths makes sure of before it formats a path.
 */
#include "interface_path.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace plat {

const GUID kHidInterfaceGuid{0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

namespace {

constexpr std::u16string_view kPrefix = u"\\\\?\\";

// Accepts only a non-empty run of hex digits, in either case, that fits 32 bits: "1477" gives
// 0x1477, while "", "14x7" or nine digits give nullopt.
std::optional<std::uint32_t> parseHex(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Keeps empty parts and always yields at least one: "a##b" gives {"a", "", "b"}, and "" gives
// {""}.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

}  // namespace

std::string guidToString(const GUID& guid) {
  // 38 characters plus the terminator fit in 40.
  char text[40];
  std::snprintf(text, sizeof text, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", guid.Data1,
                guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return text;
}

std::optional<GUID> guidFromString(std::string_view text) {
  // The dashes are checked only through the part sizes: 8+4+4+4+12 digits and four dashes fill the
  // 36 characters inside the braces.
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  const auto parts = split(text.substr(1, 36), '-');
  if (parts.size() != 5 || parts[0].size() != 8 || parts[1].size() != 4 || parts[2].size() != 4 ||
      parts[3].size() != 4 || parts[4].size() != 12)
    return std::nullopt;
  GUID guid{};
  const auto d1 = parseHex(parts[0]), d2 = parseHex(parts[1]), d3 = parseHex(parts[2]);
  if (!d1 || !d2 || !d3) return std::nullopt;
  guid.Data1 = *d1;
  guid.Data2 = static_cast<std::uint16_t>(*d2);
  guid.Data3 = static_cast<std::uint16_t>(*d3);
  // The last two groups hold Data4's eight bytes in order: "0a1b" and "2c3d4e5f6071" give the
  // bytes 0x0a, 0x1b, 0x2c and so on.
  const std::string tail = std::string(parts[3]) + std::string(parts[4]);
  for (int i = 0; i < 8; ++i) {
    const auto byte = parseHex(std::string_view(tail).substr(2 * i, 2));
    if (!byte) return std::nullopt;
    guid.Data4[i] = static_cast<std::uint8_t>(*byte);
  }
  return guid;
}

std::u16string formatInterfacePath(const InterfacePath& path) {
  char ids[32];
  std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x", path.vendorId, path.productId);
  const std::string text = std::string(path.kind == InterfaceKind::Hid ? "hid" : "usb") + "#" + ids + "#" +
                           path.instance + "#" + guidToString(path.interfaceClass);
  // Each byte becomes one UTF-16 unit, which is the reverse of the narrowing in parseInterfacePath
  // only for ASCII.
  return std::u16string(kPrefix) + std::u16string(text.begin(), text.end());
}

std::optional<InterfacePath> parseInterfacePath(std::u16string_view text) {
  if (!text.starts_with(kPrefix)) return std::nullopt;
  text.remove_prefix(kPrefix.size());
  std::string narrow;
  for (const char16_t c : text) {
    // Rejecting anything outside ASCII makes the narrowing below lossless.
    if (c > 0x7F) return std::nullopt;
    narrow.push_back(static_cast<char>(c));
  }
  const auto parts = split(narrow, '#');
  // Exactly four parts, so an instance holding '#' makes the whole path fail.
  if (parts.size() != 4) return std::nullopt;
  InterfacePath path;
  if (parts[0] == "hid")
    path.kind = InterfaceKind::Hid;
  else if (parts[0] == "usb")
    path.kind = InterfaceKind::Usb;
  else
    return std::nullopt;
  const auto ids = split(parts[1], '&');
  if (ids.size() != 2 || !ids[0].starts_with("vid_") || !ids[1].starts_with("pid_")) return std::nullopt;
  const auto vendor = parseHex(ids[0].substr(4)), product = parseHex(ids[1].substr(4));
  const auto guid = guidFromString(parts[3]);
  // The IDs are range-checked before the casts, so "vid_10000" is rejected rather than wrapped to
  // 0.
  if (!vendor || !product || *vendor > 0xFFFF || *product > 0xFFFF || !guid) return std::nullopt;
  path.vendorId = static_cast<std::uint16_t>(*vendor);
  path.productId = static_cast<std::uint16_t>(*product);
  path.instance = std::string(parts[2]);
  path.interfaceClass = *guid;
  return path;
}

}  // namespace plat
