#pragma once

// The encodings a settings or parameter file may have, told by its byte order mark: 8-bit text
// (UTF-8, with or without its mark) and UTF-16 in either byte order with its mark, as Windows
// editors save them. Readers of such a file work on 8-bit text; a UTF-16 file becomes that text and
// back without losing a unit (a lone surrogate becomes the three bytes UTF-8 would give it, which
// no valid UTF-8 text holds), so a file saved again keeps every line it had.
#include <string>
#include <string_view>

namespace plat {

enum class TextEncoding { kUtf8, kUtf8WithMark, kUtf16Le, kUtf16Be };

struct DecodedText {
  TextEncoding encoding = TextEncoding::kUtf8;
  std::string text;  // 8-bit, without the mark
  // Bytes that are no character: the odd last byte of a UTF-16 file. They are kept, at the end.
  std::string rest;
};

// A mark is only a whole mark at the very start; anything else is 8-bit text, byte for byte.
DecodedText decodeText(std::string_view bytes);
// Whether text may be written back into the bytes as decodeText reads them: they have a mark, or
// they are 8-bit text. Bytes without a mark that hold a NUL are not (UTF-16 saved without its
// mark, or no text at all): lines written into them as 8-bit text would break every unit after
// them, so they are only read.
bool isWritableText(std::string_view bytes);
// The mark, the text in the encoding, then `rest`.
std::string encodeText(const DecodedText& decoded);

}  // namespace plat
