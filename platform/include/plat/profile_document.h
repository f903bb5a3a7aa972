#pragma once

// An INI file in memory, with the Windows profile rules: section and key names compare without
// case and without their surrounding blanks; a value loses its surrounding blanks and one pair of
// matching quotes. Edits touch only the lines they concern: every other line keeps its bytes
// (comments, blank lines, order, even text that is not valid UTF-8).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "plat/text_encoding.h"

namespace plat {

class ProfileDocument {
 public:
  // Text with LF or CR LF line ends: 8-bit text in UTF-8, or UTF-8 or UTF-16 (either byte order)
  // after its byte order mark (plat/text_encoding.h).
  static ProfileDocument parse(std::string_view bytes);
  // Every line ends with CR LF; the text keeps the encoding and the mark it was read with.
  std::string serialize() const;

  // The value of the first such key in the first such section; nothing when either is missing.
  std::optional<std::u16string> value(std::u16string_view section, std::u16string_view key) const;
  // The names of the key lines of the first such section, in their order; none without it.
  std::vector<std::u16string> keyNames(std::u16string_view section) const;

  // Whether a name can be written without making a line of its own or another's: a section name
  // holds no line break (CR or LF) and no ']'; a key holds no line break and no '=' and does not
  // start with '[' or ';' (after its blanks), which would make its line a header or a comment.
  static bool isWritableSection(std::u16string_view section);
  static bool isWritableKey(std::u16string_view key);

  // Replaces the key's line in place; a new key goes after the last key line of its section (or
  // right after its header), a new section with its key at the end. The names must be writable;
  // each line break (CR or LF) of the value is written as '?', so that the value keeps to its line.
  void setValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  // Both return false when there was nothing to remove.
  bool removeKey(std::u16string_view section, std::u16string_view key);
  // Removes the header and every line up to the next section.
  bool removeSection(std::u16string_view section);

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    std::string bytes;  // as 8-bit text (plat/text_encoding.h), without its line end
    Kind kind = Kind::Other;
    std::u16string name;   // section or key name, trimmed
    std::u16string value;  // key value, trimmed and unquoted
  };
  struct SectionRange {
    std::size_t header;
    std::size_t end;  // one past the section's last line
  };

  // Names folded to lower case, built on the first lookup when every name in the document is
  // ASCII (other names may fold onto ASCII ones in ways only a full comparison decides).
  struct Index {
    std::unordered_map<std::u16string, std::size_t> sections;            // first header of a name
    std::map<std::pair<std::size_t, std::u16string>, std::size_t> keys;  // (header, key): first line
  };

  static Line parseLine(std::string bytes);
  std::optional<SectionRange> findSection(std::u16string_view section) const;
  std::optional<std::size_t> findKey(const SectionRange& range, std::u16string_view key) const;
  const Index* index() const;
  void dropIndex() {
    index_.reset();
    indexTried_ = false;
  }

  TextEncoding encoding_ = TextEncoding::kUtf8;
  std::string rest_;  // bytes of the file that are no character, kept at its end
  std::vector<Line> lines_;
  mutable std::optional<Index> index_;  // dropped by every edit
  mutable bool indexTried_ = false;
};

}  // namespace plat
