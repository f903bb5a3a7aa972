/*
 * Splits a referenced UTF-16 text into lines and words for caret movement and selection. The
 * constructor records each line's start offset once, and lineOf, end and the step methods
 * binary-search those offsets. The word methods scan the text directly. The text is held by
 * reference, so it must outlive the object, and any change to it makes the offsets stale.
 */
#include "edit_lines.h"

#include <algorithm>

namespace plat {
namespace {

bool blank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

}  // namespace

// starts_ begins with 0, and each LF adds the index after it. "ab\r\ncd" gives {0,4}. A trailing
// LF adds a start equal to the size, which is an empty last line.
EditLines::EditLines(const std::u16string& text) : text_(text), starts_{0} {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == u'\n') starts_.push_back(i + 1);
}

std::size_t EditLines::lineOf(std::size_t pos) const {
  return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), pos) - starts_.begin()) -
         1;
}

std::size_t EditLines::end(std::size_t line) const {
  std::size_t e = line + 1 < starts_.size() ? starts_[line + 1] - 1 : text_.size();
  if (e > starts_[line] && e < text_.size() && text_[e] == u'\n' && text_[e - 1] == u'\r') --e;
  return e;
}

std::size_t EditLines::stepLeft(std::size_t pos) const {
  if (pos == 0) return 0;
  const std::size_t line = lineOf(pos);
  // From a line start, left lands on the previous line's end, so CR LF is one step (4 to 2 in
  // "ab\r\ncd").
  return pos == start(line) && line > 0 ? end(line - 1) : pos - 1;
}

std::size_t EditLines::stepRight(std::size_t pos) const {
  if (pos >= text_.size()) return text_.size();
  const std::size_t line = lineOf(pos);
  // From a line end, right jumps to the next line's start (2 to 4).
  return pos == end(line) && line + 1 < count() ? start(line + 1) : pos + 1;
}

std::pair<std::size_t, std::size_t> EditLines::wordAt(std::size_t pos) const {
  if (text_.empty()) return {0, 0};
  // A position past the end takes the last character.
  pos = std::min(pos, text_.size() - 1);
  // At the end of a line: the word the line ends with.
  if ((text_[pos] == u'\r' || text_[pos] == u'\n') && pos > 0 && text_[pos - 1] != u'\n') --pos;
  const bool onBlank = blank(text_[pos]);
  std::size_t from = pos, to = pos;
  while (from > 0 && blank(text_[from - 1]) == onBlank && text_[from - 1] != u'\n') --from;
  while (to < text_.size() && blank(text_[to]) == onBlank && text_[to] != u'\r' && text_[to] != u'\n') ++to;
  // Runs never cross a line break. "ab  cd" at pos 3 gives the blank run {2,4}.
  return {from, to};
}

// Line breaks count as blanks. In "ab cd", 5 gives 3, and 3 gives 0.
std::size_t EditLines::previousWord(std::size_t pos) const {
  while (pos > 0 && blank(text_[pos - 1])) --pos;
  while (pos > 0 && !blank(text_[pos - 1])) --pos;
  return pos;
}

// In "ab cd", 0 gives 3, and 3 gives 5.
std::size_t EditLines::nextWord(std::size_t pos) const {
  while (pos < text_.size() && !blank(text_[pos])) ++pos;
  while (pos < text_.size() && blank(text_[pos])) ++pos;
  return pos;
}

}  // namespace plat
