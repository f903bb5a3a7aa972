/*
 * Splits decoded settings text into lines and keeps each line's bytes as read, together with its
 * kind, trimmed name and value. Lookups compare names without regard to case. value() first tries
 * a lazily built index of ASCII lower-case names and otherwise falls back to a linear scan that
 * gives the same first match. Each edit first calls dropIndex, because the index holds line
 * positions that the edit can shift. Edits rebuild the lines they touch through parseLine, so each
 * line's bytes and parsed fields stay in step, and serialize writes the lines back in the encoding
 * found by parse.
 */
#include "plat/profile_document.h"

#include <QStringView>
#include <algorithm>

#include "plat/paths.h"
#include "plat/text_encoding.h"
#include "plat/utf8.h"

namespace plat {
namespace {

// Only space and tab count, so any other whitespace stays part of a name or value.
bool isBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

std::u16string_view trimmed(std::u16string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trimmedBytes(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Removes one matching pair of quotes: "\"a b\"" gives a b, while a lone or mismatched quote such
// as 'x" stays as written.
std::u16string_view unquoted(std::u16string_view value) {
  if (value.size() >= 2 && value.front() == value.back() && (value.front() == u'"' || value.front() == u'\''))
    return value.substr(1, value.size() - 2);
  return value;
}

// Lower case of an ASCII name; nothing for a name with any other character.
std::optional<std::u16string> asciiFolded(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded) {
    // One non-ASCII character leaves the name out of the index, so value() uses the full Qt
    // comparison instead.
    if (c >= 0x80) return std::nullopt;
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return folded;
}

bool isLineBreak(char16_t c) {
  return c == u'\r' || c == u'\n';
}

bool hasLineBreak(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), isLineBreak);
}

// The value as it goes into its key's line: each line break shows as the character cleaned text
// has in place of a control character.
std::string valueBytes(std::u16string_view value) {
  std::u16string text(value);
  std::replace_if(text.begin(), text.end(), isLineBreak, kCleanedCharacter);
  return toUtf8(text);
}

// Qt's case-insensitive comparison also folds non-ASCII letters, which asciiFolded cannot do.
bool sameName(std::u16string_view a, std::u16string_view b) {
  return QStringView(a.data(), static_cast<qsizetype>(a.size()))
             .compare(QStringView(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) == 0;
}

}  // namespace

ProfileDocument ProfileDocument::parse(std::string_view bytes) {
  ProfileDocument document;
  DecodedText decoded = decodeText(bytes);
  document.encoding_ = decoded.encoding;
  document.rest_ = std::move(decoded.rest);
  std::string_view text = decoded.text;
  // "a\r\nb" gives the lines a and b. A trailing newline adds no empty line, because the remaining
  // text is then empty.
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // The CR is dropped because serialize adds CRLF to every line, and keeping it would double it.
    if (line.ends_with('\r')) line.remove_suffix(1);
    document.lines_.push_back(parseLine(std::string(line)));
  }
  return document;
}

ProfileDocument::Line ProfileDocument::parseLine(std::string bytes) {
  Line line;
  line.bytes = std::move(bytes);
  // The bytes are kept verbatim for serialize; the decoded copy is only used to classify the line.
  const std::u16string text = fromUtf8(line.bytes);
  const std::u16string_view content = trimmed(text);
  if (content.starts_with(u'[')) {
    line.kind = Kind::Section;
    // The name runs to the first ']' and anything after it is ignored: "[ Main ] ;x" gives the
    // name Main.
    line.name = trimmed(content.substr(1, content.find(u']') - 1));
  } else if (!content.starts_with(u';')) {
    if (const auto equals = content.find(u'='); equals != std::u16string_view::npos) {
      line.kind = Kind::Key;
      // The line splits at the first '=', so "a = b=c" gives the key a and the value b=c.
      line.name = trimmed(content.substr(0, equals));
      line.value = unquoted(trimmed(content.substr(equals + 1)));
    }
  }
  return line;
}

std::string ProfileDocument::serialize() const {
  // The encoding and rest_ kept by parse go back to encodeText with the joined lines. The last
  // line gets a CRLF too.
  DecodedText text{encoding_, {}, rest_};
  for (const auto& line : lines_) text.text += line.bytes + "\r\n";
  return encodeText(text);
}

std::optional<ProfileDocument::SectionRange> ProfileDocument::findSection(std::u16string_view section) const {
  section = trimmed(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // The first header with a matching name wins. Its range runs up to the next header of any
    // name.
    if (lines_[i].kind != Kind::Section || !sameName(lines_[i].name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && lines_[end].kind != Kind::Section) ++end;
    return SectionRange{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> ProfileDocument::findKey(const SectionRange& range,
                                                    std::u16string_view key) const {
  key = trimmed(key);
  // Only lines after the header are searched, and the first matching key wins.
  for (std::size_t i = range.header + 1; i < range.end; ++i)
    if (lines_[i].kind == Kind::Key && sameName(lines_[i].name, key)) return i;
  return std::nullopt;
}

const ProfileDocument::Index* ProfileDocument::index() const {
  // A failed build is remembered too, so later lookups scan the lines without rebuilding the
  // index.
  if (indexTried_) return index_ ? &*index_ : nullptr;
  indexTried_ = true;
  Index index;
  std::optional<std::size_t> header;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Kind::Other) continue;
    const auto folded = asciiFolded(line.name);
    // Leaves index_ unset while indexTried_ is already true.
    if (!folded) return nullptr;
    if (line.kind == Kind::Section) {
      // Only a section's first header counts; later keys of the name belong to the later header.
      header = i;
      // emplace keeps the first entry for a name, the same header findSection would return.
      index.sections.emplace(*folded, i);
    } else if (header) {
      index.keys.emplace(std::make_pair(*header, *folded), i);
    }
  }
  index_ = std::move(index);
  return &*index_;
}

std::optional<std::u16string> ProfileDocument::value(std::u16string_view section,
                                                     std::u16string_view key) const {
  // Most lookups of a large file go through the index; names it cannot decide are compared in full.
  const auto foldedSection = asciiFolded(trimmed(section));
  const auto foldedKey = asciiFolded(trimmed(key));
  if (const Index* found = foldedSection && foldedKey ? index() : nullptr) {
    const auto header = found->sections.find(*foldedSection);
    if (header == found->sections.end()) return std::nullopt;
    const auto line = found->keys.find({header->second, *foldedKey});
    if (line == found->keys.end()) return std::nullopt;
    // For "[Main]" followed by "Size=3", value(u"main", u" SIZE ") folds to main and size and
    // returns 3.
    return lines_[line->second].value;
  }
  const auto range = findSection(section);
  if (!range) return std::nullopt;
  const auto index = findKey(*range, key);
  if (!index) return std::nullopt;
  return lines_[*index].value;
}

std::vector<std::u16string> ProfileDocument::keyNames(std::u16string_view section) const {
  std::vector<std::u16string> names;
  if (const auto range = findSection(section))
    for (std::size_t i = range->header + 1; i < range->end; ++i)
      if (lines_[i].kind == Kind::Key) names.push_back(lines_[i].name);
  return names;
}

bool ProfileDocument::isWritableSection(std::u16string_view section) {
  // A ']' would end the header early, and a line break would start a line of its own.
  return !hasLineBreak(section) && section.find(u']') == std::u16string_view::npos;
}

bool ProfileDocument::isWritableKey(std::u16string_view key) {
  const std::u16string_view name = trimmed(key);
  // The name is checked after trimming because parseLine trims. A leading '[' or ';' would read
  // back as a header or a comment, and an '=' would move the split.
  return !hasLineBreak(key) && key.find(u'=') == std::u16string_view::npos && !name.starts_with(u'[') &&
         !name.starts_with(u';');
}

void ProfileDocument::setValue(std::u16string_view section, std::u16string_view key,
                               std::u16string_view value) {
  dropIndex();
  const auto range = findSection(section);
  if (!range) {
    // A missing section is added at the end of the file with the key as its only line.
    lines_.push_back(parseLine("[" + toUtf8(trimmed(section)) + "]"));
    lines_.push_back(parseLine(toUtf8(trimmed(key)) + "=" + valueBytes(value)));
    return;
  }
  if (const auto index = findKey(*range, key)) {
    // The file's own spelling of the key stays, bytes and all.
    auto& line = lines_[*index];
    // Keeps the bytes before the first '=', trimmed, and replaces only the value after it.
    const std::string keyBytes(trimmedBytes(std::string_view(line.bytes).substr(0, line.bytes.find('='))));
    line = parseLine(keyBytes + "=" + valueBytes(value));
    return;
  }
  // A new key goes after the section's last key line, or right after the header when the section
  // has none. Comments and blank lines below the last key stay below the new key.
  std::size_t after = range->header;
  for (std::size_t i = range->header + 1; i < range->end; ++i)
    if (lines_[i].kind == Kind::Key) after = i;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after + 1),
                parseLine(toUtf8(trimmed(key)) + "=" + valueBytes(value)));
}

bool ProfileDocument::removeKey(std::u16string_view section, std::u16string_view key) {
  dropIndex();
  const auto range = findSection(section);
  // false means the document is unchanged, so the caller has nothing to write.
  if (!range) return false;
  const auto index = findKey(*range, key);
  if (!index) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*index));
  return true;
}

bool ProfileDocument::removeSection(std::u16string_view section) {
  dropIndex();
  const auto range = findSection(section);
  if (!range) return false;
  // Erases the header and everything up to the next header, comments included.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
               lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
  return true;
}

}  // namespace plat
