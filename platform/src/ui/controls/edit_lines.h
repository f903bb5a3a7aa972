#pragma once

// The text of an edit control as lines and words: lines end with CR LF (a lone LF also ends one),
// and a caret never stands between the CR and the LF.
#include <cstddef>
#include <string>
#include <vector>

namespace plat {

class EditLines {
 public:
  explicit EditLines(const std::u16string& text);

  std::size_t count() const { return starts_.size(); }
  // The line a position lies on.
  std::size_t lineOf(std::size_t pos) const;
  std::size_t start(std::size_t line) const { return starts_[line]; }
  // Where the line's text ends, before its line break.
  std::size_t end(std::size_t line) const;

  // One step left or right from a position, over a line break as one.
  std::size_t stepLeft(std::size_t pos) const;
  std::size_t stepRight(std::size_t pos) const;
  // The word a position is in: the run of non-blank characters around it (a blank run when it
  // stands on blanks), as a double-click selects it.
  std::pair<std::size_t, std::size_t> wordAt(std::size_t pos) const;
  // Ctrl+Left and Ctrl+Right: the start of this or the previous word, the start of the next one.
  std::size_t previousWord(std::size_t pos) const;
  std::size_t nextWord(std::size_t pos) const;

 private:
  const std::u16string& text_;
  std::vector<std::size_t> starts_;
};

}  // namespace plat
