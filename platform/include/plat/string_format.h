#pragma once

// The printf-style formatter behind CString::Format and the swprintf_s family. The programs'
// formats are written for the Windows C library: in a wide format "%s" takes a wide string, and
// numbers always use the C locale. Arguments are type-checked instead of passing through C
// varargs: each one becomes a FormatArg that knows what it holds, so a CString, a u"..." literal,
// a std::string or a number can be given to any conversion and comes out sensibly.
//
// Conversions: %d %i %u %o %x %X %c %C %s %S %f %F %e %E %g %G %p %%, with the flags - + space
// 0 #, width and precision (also as *), and the length modifiers hh h l ll w L I I32 I64 j z t.
// The length modifier sets the integer width as on Windows (no modifier and l are 32 bits) and
// the value is cut to it; string and character modifiers (%ls %ws %hs %S %C) are accepted, and
// the argument's own type decides whether it is wide or narrow text. %p prints the pointer as
// Windows does: all of its hexadecimal digits, upper case. A conversion without an argument
// prints nothing; an unknown conversion is copied as written.
#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace plat {

class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Floating, WideText, NarrowText, Pointer };

  template <std::integral T>
  FormatArg(T value) {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Signed;
      integer_ = static_cast<std::int64_t>(value);
    } else {
      kind_ = Kind::Unsigned;
      integer_ = static_cast<std::int64_t>(static_cast<std::uint64_t>(value));
    }
  }
  template <typename T>
  requires std::is_enum_v<T> FormatArg(T value) : FormatArg(static_cast<std::underlying_type_t<T>>(value)) {}
  template <std::floating_point T>
  FormatArg(T value) : kind_(Kind::Floating), floating_(static_cast<double>(value)) {}
  // A null string pointer prints "(null)", as the Windows library does.
  FormatArg(const char16_t* text)
      : kind_(Kind::WideText), pointer_(text), length_(text ? lengthOf(text) : 0) {}
  FormatArg(std::u16string_view text) : kind_(Kind::WideText), pointer_(text.data()), length_(text.size()) {}
  FormatArg(const std::u16string& text) : FormatArg(std::u16string_view(text)) {}
  FormatArg(const char* text) : kind_(Kind::NarrowText), pointer_(text), length_(text ? lengthOf(text) : 0) {}
  FormatArg(std::string_view text) : kind_(Kind::NarrowText), pointer_(text.data()), length_(text.size()) {}
  FormatArg(const std::string& text) : FormatArg(std::string_view(text)) {}
  FormatArg(const void* pointer) : kind_(Kind::Pointer), pointer_(pointer) {}
  FormatArg(std::nullptr_t) : kind_(Kind::Pointer) {}

  Kind kind() const { return kind_; }
  // The argument as an integer: text and pointers give their address, floats truncate.
  std::uint64_t bits() const;
  double floating() const;
  const void* pointer() const { return pointer_; }
  std::size_t length() const { return length_; }

 private:
  template <typename C>
  static std::size_t lengthOf(const C* text) {
    return std::basic_string_view<C>(text).size();
  }

  Kind kind_;
  std::int64_t integer_ = 0;
  double floating_ = 0;
  const void* pointer_ = nullptr;
  std::size_t length_ = 0;
};

std::u16string formatString(std::u16string_view format, std::span<const FormatArg> args);
std::string formatNarrowString(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::u16string formatString(std::u16string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return formatString(format, std::span<const FormatArg>(list));
}

template <typename... Args>
std::string formatNarrowString(std::string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return formatNarrowString(format, std::span<const FormatArg>(list));
}

}  // namespace plat
