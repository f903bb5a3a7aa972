/*
 * Detects a byte-order mark on loaded text, turns the text into UTF-8 for editing, and writes it
 * back in the encoding it came in. decodeText picks the encoding from the mark and converts UTF-16
 * units through fromUtf16. encodeText reverses this, re-encoding through nextCode and toUtf16 and
 * appending the bytes decodeText could not use. Lone surrogates survive the round trip: fromUtf16
 * writes them as three UTF-8 bytes and nextCode reads them back, so unpaired units are written out
 * unchanged.
 */
#include "plat/text_encoding.h"

#include <cstdint>

#include "plat/utf8.h"

namespace plat {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The next code of 8-bit text, a lone surrogate's three bytes included; a byte that starts no
// whole sequence reads as the replacement character.
char32_t nextCode(std::string_view& text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 1;
  char32_t code = lead;
  // The smallest code the sequence may carry; anything smaller is an overlong form. E0 80 80
  // therefore gives three replacement characters, one per byte, because each failed step skips
  // only the lead.
  char32_t least = 0;
  if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    least = 0x10000;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0x80) {
    text.remove_prefix(1);
    return kReplacement;
  }
  if (text.size() < length) {
    text.remove_prefix(1);
    return kReplacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return kReplacement;
    }
    // Example: E2 82 AC starts with code 2, becomes 0x82, then 0x20AC.
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF) {
    text.remove_prefix(1);
    return kReplacement;
  }
  text.remove_prefix(length);
  return code;
}

char16_t unitAt(std::string_view bytes, std::size_t i, bool bigEndian) {
  const auto first = static_cast<std::uint8_t>(bytes[i]);
  const auto second = static_cast<std::uint8_t>(bytes[i + 1]);
  return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
}

void appendUnit(std::string& out, char16_t unit, bool bigEndian) {
  const char high = static_cast<char>(unit >> 8);
  const char low = static_cast<char>(unit & 0xFF);
  out += bigEndian ? high : low;
  out += bigEndian ? low : high;
}

DecodedText fromUtf16(std::string_view bytes, TextEncoding encoding) {
  const bool bigEndian = encoding == TextEncoding::kUtf16Be;
  DecodedText decoded{encoding, {}, {}};
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    char32_t code = unitAt(bytes, 2 * i, bigEndian);
    // A high unit followed by a low one joins: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. Any other unit, lone surrogates included, is encoded as it stands.
    if (isHighSurrogate(code) && i + 1 < units) {
      const char32_t next = unitAt(bytes, 2 * i + 2, bigEndian);
      if (isLowSurrogate(next)) {
        code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      }
    }
    decoded.text += utf8Bytes(code);
  }
  // An odd final byte is kept so that encodeText writes it back after the text.
  decoded.rest = bytes.substr(2 * units);
  return decoded;
}

std::string toUtf16(std::string_view text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  while (!text.empty()) {
    const char32_t code = nextCode(text);
    // 0x1F600 splits into 0xD800 + (0xF600 >> 10) = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (code >= 0x10000) {
      appendUnit(out, static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)), bigEndian);
      appendUnit(out, static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)), bigEndian);
    } else {
      appendUnit(out, static_cast<char16_t>(code), bigEndian);
    }
  }
  return out;
}

}  // namespace

DecodedText decodeText(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark))
    return {TextEncoding::kUtf8WithMark, std::string(bytes.substr(kUtf8Mark.size())), {}};
  if (bytes.starts_with(kUtf16LeMark)) return fromUtf16(bytes.substr(2), TextEncoding::kUtf16Le);
  if (bytes.starts_with(kUtf16BeMark)) return fromUtf16(bytes.substr(2), TextEncoding::kUtf16Be);
  // Unmarked input is taken as UTF-8 without checking, so any bytes pass through unchanged.
  return {TextEncoding::kUtf8, std::string(bytes), {}};
}

bool isWritableText(std::string_view bytes) {
  // True for any marked input, and for unmarked input only when it has no zero byte.
  return bytes.starts_with(kUtf8Mark) || bytes.starts_with(kUtf16LeMark) || bytes.starts_with(kUtf16BeMark) ||
         bytes.find('\0') == std::string_view::npos;
}

std::string encodeText(const DecodedText& decoded) {
  switch (decoded.encoding) {
    case TextEncoding::kUtf8:
      return decoded.text + decoded.rest;
    case TextEncoding::kUtf8WithMark:
      return std::string(kUtf8Mark) + decoded.text + decoded.rest;
    case TextEncoding::kUtf16Le:
      return std::string(kUtf16LeMark) + toUtf16(decoded.text, false) + decoded.rest;
    case TextEncoding::kUtf16Be:
      return std::string(kUtf16BeMark) + toUtf16(decoded.text, true) + decoded.rest;
  }
  // Reached only for a value outside the enumerators; the text is then written as plain UTF-8.
  return decoded.text + decoded.rest;
}

}  // namespace plat
