/*
 * Implements CString over a std::u16string, with int positions clamped or rejected at the edges
 * instead of failing. Null wide pointers read as empty through viewOf, and narrow input is decoded
 * from UTF-8. Case changes and CompareNoCase fold only ASCII letters, and comparison results are
 * reduced to -1, 0 or 1. Trimming with no argument uses plat::kWideSpaces, and string resources
 * come from plat::loadString.
 */
#include "win/cstring.h"

#include <algorithm>

#include "plat/string_table.h"
#include "plat/utf8.h"
#include "win/crt_strings.h"

namespace {

std::u16string_view viewOf(LPCWSTR text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

char16_t asciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}
char16_t asciiUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Reduces any int to -1, 0 or 1; sign(-7) is -1.
int sign(int value) {
  return (value > 0) - (value < 0);
}

}  // namespace

CString::CString(LPCWSTR text, int length) {
  // A null text or a length of 0 or less gives an empty string. A positive length is taken as
  // given, so text must hold at least that many units.
  if (text && length > 0) text_.assign(text, static_cast<std::size_t>(length));
}

CString::CString(const char* text) : text_(text ? plat::fromUtf8(text) : std::u16string()) {}

// A negative repeat count gives an empty string.
CString::CString(WCHAR ch, int repeat) : text_(static_cast<std::size_t>(std::max(repeat, 0)), ch) {}

CString& CString::operator=(LPCWSTR text) {
  text_ = viewOf(text);
  return *this;
}

CString& CString::operator=(const char* text) {
  text_ = text ? plat::fromUtf8(text) : std::u16string();
  return *this;
}

CString& CString::operator=(WCHAR ch) {
  text_.assign(1, ch);
  return *this;
}

WCHAR CString::GetAt(int index) const {
  // An out-of-range index reads as 0 rather than failing.
  return index >= 0 && index < GetLength() ? text_[static_cast<std::size_t>(index)] : 0;
}

void CString::SetAt(int index, WCHAR ch) {
  // Out-of-range writes are ignored.
  if (index >= 0 && index < GetLength()) text_[static_cast<std::size_t>(index)] = ch;
}

CString CString::Left(int count) const {
  return Mid(0, count);
}

CString CString::Right(int count) const {
  // Clamping keeps Mid in range: on "abcdef", Right(10) becomes Mid(0, 6).
  count = std::clamp(count, 0, GetLength());
  return Mid(GetLength() - count, count);
}

CString CString::Mid(int first) const {
  // Passing the whole length as the count takes the rest of the string, because Mid clamps the
  // count to what remains.
  return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
  // First is clamped before count, so count can shrink to what remains. On "abcdef", Mid(4, 10)
  // gives "ef" and Mid(-3, 2) gives "ab".
  first = std::clamp(first, 0, GetLength());
  count = std::clamp(count, 0, GetLength() - first);
  return CString(text_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

int CString::Find(WCHAR ch, int start) const {
  if (start < 0 || start > GetLength()) return -1;
  const auto found = text_.find(ch, static_cast<std::size_t>(start));
  return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

int CString::Find(LPCWSTR sub, int start) const {
  // start may equal the length. A null or empty sub then matches at start itself.
  if (start < 0 || start > GetLength()) return -1;
  const auto found = text_.find(viewOf(sub), static_cast<std::size_t>(start));
  return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

int CString::ReverseFind(WCHAR ch) const {
  const auto found = text_.rfind(ch);
  return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

int CString::Replace(WCHAR oldCh, WCHAR newCh) {
  int count = 0;
  for (auto& c : text_) {
    if (c == oldCh) {
      c = newCh;
      ++count;
    }
  }
  return count;
}

int CString::Replace(LPCWSTR oldText, LPCWSTR newText) {
  const std::u16string_view from = viewOf(oldText);
  const std::u16string_view to = viewOf(newText);
  // An empty pattern returns 0 and changes nothing; without this check the search would match
  // forever at one position.
  if (from.empty()) return 0;
  std::u16string result;
  int count = 0;
  std::size_t at = 0;
  // The search resumes after each match, so matches never overlap and inserted text is never
  // searched again. Replacing "aa" by "a" in "aaaa" gives "aa" with a count of 2.
  for (std::size_t found; (found = text_.find(from, at)) != std::u16string::npos; at = found + from.size()) {
    result.append(text_, at, found - at).append(to);
    ++count;
  }
  result.append(text_, at);
  text_ = std::move(result);
  return count;
}

int CString::Remove(WCHAR ch) {
  const auto removed = std::erase(text_, ch);
  return static_cast<int>(removed);
}

CString& CString::Trim() {
  return TrimRight().TrimLeft();
}
CString& CString::Trim(WCHAR target) {
  return TrimRight(target).TrimLeft(target);
}
CString& CString::Trim(LPCWSTR targets) {
  return TrimRight(targets).TrimLeft(targets);
}
CString& CString::TrimLeft() {
  return TrimLeft(plat::kWideSpaces.data());
}
CString& CString::TrimLeft(WCHAR target) {
  return TrimLeft(std::u16string(1, target).c_str());
}
CString& CString::TrimRight() {
  return TrimRight(plat::kWideSpaces.data());
}
CString& CString::TrimRight(WCHAR target) {
  return TrimRight(std::u16string(1, target).c_str());
}

CString& CString::TrimLeft(LPCWSTR targets) {
  // find_first_not_of returns npos when every unit is a target, and min turns that into the full
  // length so the string empties. A null or empty target set trims nothing.
  text_.erase(0, std::min(text_.find_first_not_of(viewOf(targets)), text_.size()));
  return *this;
}

CString& CString::TrimRight(LPCWSTR targets) {
  const auto last = text_.find_last_not_of(viewOf(targets));
  // npos means every unit is a target, so erasing from 0 empties the string; otherwise everything
  // after the last kept unit goes.
  text_.erase(last == std::u16string::npos ? 0 : last + 1);
  return *this;
}

CString& CString::MakeUpper() {
  std::transform(text_.begin(), text_.end(), text_.begin(), asciiUpper);
  return *this;
}

CString& CString::MakeLower() {
  std::transform(text_.begin(), text_.end(), text_.begin(), asciiLower);
  return *this;
}

int CString::Compare(LPCWSTR other) const {
  return sign(std::u16string_view(text_).compare(viewOf(other)));
}

int CString::CompareNoCase(LPCWSTR other) const {
  const std::u16string_view b = viewOf(other);
  const std::size_t common = std::min(text_.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // ASCII-folded units are compared as numbers, so "Abc" against "abd" gives 'c'-'d' and returns
    // -1. When one string is a prefix of the other, the shorter one sorts first.
    const int difference = asciiLower(text_[i]) - asciiLower(b[i]);
    if (difference != 0) return sign(difference);
  }
  return sign(static_cast<int>(text_.size()) - static_cast<int>(b.size()));
}

LPWSTR CString::GetBuffer() {
  // The pointer points into text_, and any change of length may move it.
  return text_.data();
}

LPWSTR CString::GetBuffer(int minLength) {
  // The buffer only grows, and new units are zero-filled.
  if (minLength > GetLength()) text_.resize(static_cast<std::size_t>(minLength));
  return text_.data();
}

LPWSTR CString::GetBufferSetLength(int length) {
  text_.resize(static_cast<std::size_t>(std::max(length, 0)));
  return text_.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    // A negative length cuts at the first NUL. After GetBuffer(100) and writing "abc", the zero
    // fill ends the text at 3, so ReleaseBuffer() leaves length 3.
    text_.resize(std::min(text_.find(u'\0'), text_.size()));
  } else {
    text_.resize(static_cast<std::size_t>(newLength));
  }
}

BOOL CString::LoadString(UINT id) {
  auto text = plat::loadString(id);
  // When the id is not found, the current text stays unchanged.
  if (!text) return FALSE;
  text_ = std::move(*text);
  return TRUE;
}

CString& CString::operator+=(const CString& other) {
  text_ += other.text_;
  return *this;
}

CString& CString::operator+=(LPCWSTR text) {
  text_ += viewOf(text);
  return *this;
}

CString& CString::operator+=(const char* text) {
  if (text) text_ += plat::fromUtf8(text);
  return *this;
}

CString& CString::operator+=(WCHAR ch) {
  text_ += ch;
  return *this;
}

std::string CString::toUtf8() const {
  return plat::toUtf8(text_);
}

CString operator+(const CString& a, const CString& b) {
  return CString(a.str() + b.str());
}
CString operator+(const CString& a, LPCWSTR b) {
  return CString(a) += b;
}
CString operator+(LPCWSTR a, const CString& b) {
  return CString(a) += b;
}
CString operator+(const CString& a, WCHAR b) {
  return CString(a) += b;
}
CString operator+(WCHAR a, const CString& b) {
  return CString(a) += b;
}
