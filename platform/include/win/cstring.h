#pragma once

// CString: the MFC text class the programs use, holding UTF-16. Narrow (char) text given to it is
// UTF-8, the layer's 8-bit code page. Format takes its arguments type-checked (plat/string_format.h):
// a CString, a u"..." literal, std::u16string or std::string, numbers and pointers all work with
// the conversions the Windows library gives them.
#include <compare>
#include <string>
#include <string_view>

#include "plat/string_format.h"
#include "win/types.h"

class CString {
 public:
  CString() = default;
  CString(LPCWSTR text) : text_(text ? text : u"") {}
  CString(LPCWSTR text, int length);
  CString(const char* text);
  CString(WCHAR ch, int repeat = 1);
  CString(std::u16string text) : text_(std::move(text)) {}
  explicit CString(std::u16string_view text) : text_(text) {}

  CString& operator=(LPCWSTR text);
  CString& operator=(const char* text);
  CString& operator=(WCHAR ch);

  operator LPCWSTR() const { return text_.c_str(); }
  LPCWSTR GetString() const { return text_.c_str(); }
  int GetLength() const { return static_cast<int>(text_.size()); }
  BOOL IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }

  // An index outside the text reads 0 and writes nothing (MFC would assert).
  WCHAR GetAt(int index) const;
  WCHAR operator[](int index) const { return GetAt(index); }
  void SetAt(int index, WCHAR ch);

  // Counts and positions are clamped to the text, as MFC does.
  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;

  // -1 when not found or when start lies past the end.
  int Find(WCHAR ch, int start = 0) const;
  int Find(LPCWSTR sub, int start = 0) const;
  int ReverseFind(WCHAR ch) const;

  // Return how many were replaced or removed; an empty old text replaces nothing.
  int Replace(WCHAR oldCh, WCHAR newCh);
  int Replace(LPCWSTR oldText, LPCWSTR newText);
  int Remove(WCHAR ch);

  CString& Trim();
  CString& Trim(WCHAR target);
  CString& Trim(LPCWSTR targets);
  CString& TrimLeft();
  CString& TrimLeft(WCHAR target);
  CString& TrimLeft(LPCWSTR targets);
  CString& TrimRight();
  CString& TrimRight(WCHAR target);
  CString& TrimRight(LPCWSTR targets);

  // ASCII letters only, as in the C locale.
  CString& MakeUpper();
  CString& MakeLower();
  int Compare(LPCWSTR other) const;
  int CompareNoCase(LPCWSTR other) const;

  // The buffer holds at least minLength characters plus a terminator until ReleaseBuffer, which
  // takes the text up to the first 0 (newLength -1) or the given length.
  LPWSTR GetBuffer();
  LPWSTR GetBuffer(int minLength);
  LPWSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  template <typename... Args>
  void Format(LPCWSTR format, const Args&... args) {
    text_ = plat::formatString(format ? format : u"", args...);
  }
  // The format is the string-table text of the id (empty when there is none).
  template <typename... Args>
  void Format(UINT formatId, const Args&... args) {
    CString format;
    format.LoadString(formatId);
    Format(format.GetString(), args...);
  }
  template <typename... Args>
  void AppendFormat(LPCWSTR format, const Args&... args) {
    text_ += plat::formatString(format ? format : u"", args...);
  }

  // FALSE, and the text unchanged, when no string table holds the id.
  BOOL LoadString(UINT id);

  CString& operator+=(const CString& other);
  CString& operator+=(LPCWSTR text);
  CString& operator+=(const char* text);
  CString& operator+=(WCHAR ch);

  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  friend bool operator==(const CString& a, LPCWSTR b) { return a.text_ == std::u16string_view(b ? b : u""); }
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.text_ <=> b.text_; }
  friend std::strong_ordering operator<=>(const CString& a, LPCWSTR b) {
    return std::u16string_view(a.text_) <=> std::u16string_view(b ? b : u"");
  }

  const std::u16string& str() const { return text_; }
  std::string toUtf8() const;

 private:
  std::u16string text_;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCWSTR b);
CString operator+(LPCWSTR a, const CString& b);
CString operator+(const CString& a, WCHAR b);
CString operator+(WCHAR a, const CString& b);
