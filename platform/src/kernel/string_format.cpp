/*
 * Formats printf-style directives over a span of FormatArg, producing either UTF-16 or narrow
 * UTF-8 text. format() reads each directive's flags, width, precision, length modifier and
 * conversion into a Spec. It then takes the next argument and passes it to the integer, float,
 * char or pointer routine, or to Writer::text for strings. The number routines build ASCII digits
 * plus a sign or prefix, and Writer pads and places them. Arguments are consumed in order through
 * one shared index, by '*' counts and by conversions alike. A directive with no argument left
 * prints nothing, and an unknown directive is copied as written.
 */
#include "plat/string_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "plat/utf8.h"

namespace plat {

// Gives the raw 64-bit pattern used by integer, char and pointer conversions. A float is cut
// toward zero within the signed 64-bit range, and an infinity or NaN gives 0. Text and pointers
// give their address.
std::uint64_t FormatArg::bits() const {
  switch (kind_) {
    case Kind::Signed:
    case Kind::Unsigned:
      return static_cast<std::uint64_t>(integer_);
    case Kind::Floating: {
      if (!std::isfinite(floating_)) return 0;
      const double limit = 9223372036854775807.0;
      return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::clamp(floating_, -limit, limit)));
    }
    default:
      return reinterpret_cast<std::uintptr_t>(pointer_);
  }
}

double FormatArg::floating() const {
  switch (kind_) {
    case Kind::Floating:
      return floating_;
    case Kind::Signed:
      return static_cast<double>(integer_);
    case Kind::Unsigned:
      // Reads the stored integer as unsigned 64-bit, so an all-ones value gives about 1.8e19
      // rather than -1.
      return static_cast<double>(static_cast<std::uint64_t>(integer_));
    default:
      return 0;
  }
}

namespace {

// The C library's case functions follow the process locale; the formatter must not.
char asciiUpper(char c) {
  // Only a to z change, whatever the process locale is.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
void makeUpper(std::string& text) {
  std::transform(text.begin(), text.end(), text.begin(), asciiUpper);
}

// Widths and precisions beyond any sensible text are cut here, so a bad format cannot ask for
// gigabytes.
constexpr long long kMaxCount = 1 << 16;

struct Spec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool zero = false;
  bool alternate = false;
  int width = 0;
  int precision = -1;  // none
  // Set from the length modifier, with 32 when there is none. Only formatInteger uses it.
  int integerBits = 32;
  char conversion = 0;
};

// Numbers are produced as ASCII and then laid out by Writer, which pads and places the sign and
// prefix; one Writer per output character type keeps the wide and narrow paths identical.
template <typename C>
class Writer {
 public:
  explicit Writer(std::basic_string<C>& out) : out_(out) {}

  void fill(C c, int count) {
    // A negative count, which happens when the text is already wider than the field, adds nothing.
    if (count > 0) out_.append(static_cast<std::size_t>(count), c);
  }
  void ascii(std::string_view text) {
    for (char c : text) out_ += static_cast<C>(c);
  }
  // sign/prefix ("-", "0x") go before zero padding, which goes before the digits.
  void number(const Spec& spec, std::string_view prefix, std::string_view digits, bool zeroPad) {
    // With width 6, prefix "-" and digits "42", pad is 3: zero padding gives "-00042",
    // right-justifying gives "   -42", and left-justifying gives "-42   ".
    const int pad = spec.width - static_cast<int>(prefix.size() + digits.size());
    if (!spec.left && !zeroPad) fill(C(' '), pad);
    ascii(prefix);
    if (!spec.left && zeroPad) fill(C('0'), pad);
    ascii(digits);
    if (spec.left) fill(C(' '), pad);
  }
  void text(const Spec& spec, std::basic_string_view<C> body) {
    // Precision cuts a string to that many code units, which are UTF-16 units in wide output and
    // UTF-8 bytes in narrow output.
    if (spec.precision >= 0 && body.size() > static_cast<std::size_t>(spec.precision))
      body = body.substr(0, static_cast<std::size_t>(spec.precision));
    const int pad = spec.width - static_cast<int>(body.size());
    if (!spec.left) fill(C(' '), pad);
    out_.append(body);
    if (spec.left) fill(C(' '), pad);
  }

 private:
  std::basic_string<C>& out_;
};

// The dummy second argument's type selects the conversion into the output character type.
std::u16string asText(std::u16string_view wide, char16_t) {
  return std::u16string(wide);
}
std::string asText(std::u16string_view wide, char) {
  return toUtf8(wide);
}
std::u16string asText(std::string_view narrow, char16_t) {
  return fromUtf8(narrow);
}
std::string asText(std::string_view narrow, char) {
  return std::string(narrow);
}

template <typename C>
std::basic_string<C> argumentText(const FormatArg& arg) {
  if (arg.kind() == FormatArg::Kind::WideText && arg.pointer())
    return asText(std::u16string_view(static_cast<const char16_t*>(arg.pointer()), arg.length()), C());
  if (arg.kind() == FormatArg::Kind::NarrowText && arg.pointer())
    return asText(std::string_view(static_cast<const char*>(arg.pointer()), arg.length()), C());
  // A null text pointer, or a non-text argument given to %s, prints "(null)".
  return asText(std::string_view("(null)"), C());
}

template <typename C>
void formatInteger(Writer<C>& writer, Spec spec, const FormatArg& arg) {
  const int bits = spec.integerBits;
  std::uint64_t value = arg.bits();
  // Masks to the modifier's width: %hhu of 300 gives 300 & 0xFF = 44.
  if (bits < 64) value &= (std::uint64_t{1} << bits) - 1;
  bool negative = false;
  const bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
  // Sign-extends from the top bit of that width: %hhd of 200 has bit 7 set and prints -56.
  if (isSigned && bits < 64 && (value >> (bits - 1)) != 0) value |= ~std::uint64_t{0} << bits;
  if (isSigned && static_cast<std::int64_t>(value) < 0) {
    negative = true;
    // Two's-complement negation gives the magnitude; the 64-bit minimum becomes 2^63 as unsigned
    // and still prints in full.
    value = ~value + 1;
  }
  int base = 10;
  if (spec.conversion == 'o') base = 8;
  if (spec.conversion == 'x' || spec.conversion == 'X') base = 16;

  std::string digits;
  // C prints nothing for a zero value with an explicit precision of zero.
  if (!(value == 0 && spec.precision == 0)) {
    char buffer[64];
    digits.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, base).ptr);
    if (spec.conversion == 'X') makeUpper(digits);
  }
  if (spec.precision > static_cast<int>(digits.size()))
    digits.insert(0, static_cast<std::size_t>(spec.precision) - digits.size(), '0');
  // '#' with octal makes sure the digits start with 0, and does not add a second one.
  if (spec.alternate && base == 8 && (digits.empty() || digits.front() != '0')) digits.insert(0, "0");

  std::string prefix;
  if (negative) {
    prefix = "-";
  } else if (isSigned && spec.plus) {
    prefix = "+";
  } else if (isSigned && spec.space) {
    prefix = " ";
  }
  // As in C, 0x is added only for a nonzero value.
  if (spec.alternate && base == 16 && value != 0) prefix += spec.conversion == 'X' ? "0X" : "0x";
  // The 0 flag is ignored when the field is left-justified or a precision is given.
  writer.number(spec, prefix, digits, spec.zero && !spec.left && spec.precision < 0);
}

// Digits of |value| in C's %e or %f form with the given precision.
std::string toChars(double value, std::chars_format style, int precision) {
  // The fixed form of the largest double has 309 integer digits, so 400 plus the precision leaves
  // room.
  std::string buffer(static_cast<std::size_t>(400 + precision), '\0');
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, style, precision);
  buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
  return buffer;
}

std::string floatDigits(double magnitude, Spec& spec) {
  const char upper = asciiUpper(spec.conversion);
  // C's default precision is 6.
  int precision = spec.precision < 0 ? 6 : spec.precision;
  std::string digits;
  bool trimZeros = false;
  if (upper == 'F') {
    digits = toChars(magnitude, std::chars_format::fixed, precision);
  } else if (upper == 'E') {
    digits = toChars(magnitude, std::chars_format::scientific, precision);
  } else {
    // %g: the exponent after rounding to P significant digits picks the style.
    if (precision == 0) precision = 1;
    // %g of 123456: rounding to 6 significant digits gives "1.23456e+05", and exponent 5 < 6
    // selects fixed form with 0 decimals, "123456". For 1234567 the exponent 6 is not < 6, so the
    // scientific form stays.
    const std::string scientific = toChars(magnitude, std::chars_format::scientific, precision - 1);
    const std::size_t e = scientific.find('e');
    const bool negativeExponent = scientific[e + 1] == '-';
    int exponent = 0;
    // The exponent's digits start after its sign character.
    std::from_chars(scientific.data() + e + 2, scientific.data() + scientific.size(), exponent);
    if (negativeExponent) exponent = -exponent;
    if (precision > exponent && exponent >= -4) {
      digits = toChars(magnitude, std::chars_format::fixed, precision - 1 - exponent);
    } else {
      digits = scientific;
    }
    trimZeros = !spec.alternate;
  }
  const std::size_t exponentAt = std::min(digits.find('e'), digits.size());
  std::string mantissa = digits.substr(0, exponentAt);
  const std::string exponentPart = digits.substr(exponentAt);
  const bool hasPoint = mantissa.find('.') != std::string::npos;
  if (trimZeros && hasPoint) {
    // Only the mantissa is trimmed, so the exponent stays: %g of 100 gives "100.000", then "100.",
    // then "100".
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    if (mantissa.back() == '.') mantissa.pop_back();
  } else if (spec.alternate && !hasPoint) {
    // '#' forces a decimal point: %#.0f of 3 gives "3.".
    mantissa += '.';
  }
  return mantissa + exponentPart;
}

template <typename C>
void formatFloat(Writer<C>& writer, Spec spec, double value) {
  // An upper-case conversion letter also raises the "e", "nan" and "inf".
  const bool upper = spec.conversion == asciiUpper(spec.conversion);
  // signbit lets -0.0 print as "-0".
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  std::string digits;
  const bool finite = std::isfinite(value);
  if (finite) {
    digits = floatDigits(magnitude, spec);
  } else {
    digits = std::isnan(value) ? "nan" : "inf";
  }
  if (upper) makeUpper(digits);
  std::string prefix = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
  // Infinity and NaN are padded with spaces even when the 0 flag is set.
  writer.number(spec, prefix, digits, finite && spec.zero && !spec.left);
}

template <typename C>
void formatChar(Writer<C>& writer, const Spec& spec, const FormatArg& arg) {
  std::basic_string<C> body;
  if (arg.kind() == FormatArg::Kind::WideText || arg.kind() == FormatArg::Kind::NarrowText) {
    body = argumentText<C>(arg).substr(0, 1);
  } else {
    // A number prints as one UTF-16 unit from its low 16 bits, converted to UTF-8 for narrow
    // output.
    const auto unit = static_cast<char16_t>(arg.bits());
    body = asText(std::u16string_view(&unit, 1), C());
  }
  Spec plain = spec;
  // Precision does not apply to %c.
  plain.precision = -1;
  writer.text(plain, body);
}

template <typename C>
void formatPointer(Writer<C>& writer, const Spec& spec, const FormatArg& arg) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, arg.bits(), 16).ptr;
  std::string digits(buffer, end);
  makeUpper(digits);
  // Padded to two upper-case hex digits per pointer byte, with no 0x: 0x1a on a 64-bit build
  // prints "000000000000001A".
  digits.insert(0, 2 * sizeof(void*) - digits.size(), '0');
  writer.number(spec, "", digits, false);
}

// Reads "*" (an int from the arguments, maybe negative) or a decimal number; nothing when neither
// is there.
template <typename C>
std::optional<int> readCount(std::basic_string_view<C> format, std::size_t& i,
                             std::span<const FormatArg> args, std::size_t& next) {
  if (i < format.size() && format[i] == C('*')) {
    ++i;
    if (next >= args.size()) return std::nullopt;
    // The argument's low 32 bits are read as a signed int. With no argument left, the result is
    // nothing, which callers treat as 0.
    return static_cast<std::int32_t>(args[next++].bits());
  }
  if (i >= format.size() || format[i] < C('0') || format[i] > C('9')) return std::nullopt;
  int count = 0;
  while (i < format.size() && format[i] >= C('0') && format[i] <= C('9'))
    count = static_cast<int>(std::min(count * 10LL + (format[i++] - C('0')), kMaxCount));
  return count;
}

// The format's character as ASCII; anything else reads as 0, which is no flag and no conversion.
template <typename C>
char asciiOf(C unit) {
  // Casting to unsigned first keeps a negative char from passing as ASCII.
  return static_cast<std::make_unsigned_t<C>>(unit) < 0x80 ? static_cast<char>(unit) : '\0';
}

template <typename C>
bool startsWith(std::basic_string_view<C> format, std::size_t i, std::string_view what) {
  // i never passes the format's size, so the subtraction cannot wrap.
  if (format.size() - i < what.size()) return false;
  for (std::size_t k = 0; k < what.size(); ++k)
    if (format[i + k] != static_cast<C>(what[k])) return false;
  return true;
}

template <typename C>
int readLength(std::basic_string_view<C> format, std::size_t& i) {
  struct Modifier {
    std::string_view text;
    int bits;
  };
  // Longest first, so that "ll" is not read as "l".
  static constexpr Modifier modifiers[] = {{"I64", 64}, {"I32", 32}, {"hh", 8}, {"ll", 64}, {"h", 16},
                                           {"l", 32},   {"w", 32},   {"L", 64}, {"q", 64},  {"j", 64},
                                           {"z", 64},   {"t", 64},   {"I", 64}};
  // An unknown modifier reads nothing and leaves the default 32 bits.
  for (const auto& modifier : modifiers) {
    if (startsWith(format, i, modifier.text)) {
      i += modifier.text.size();
      return modifier.bits;
    }
  }
  return 32;
}

template <typename C>
std::basic_string<C> format(std::basic_string_view<C> format, std::span<const FormatArg> args) {
  std::basic_string<C> out;
  Writer<C> writer(out);
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size();) {
    if (format[i] != C('%')) {
      out += format[i++];
      continue;
    }
    const std::size_t start = i++;
    Spec spec;
    // Flags may repeat and come in any order.
    for (bool flags = true; flags && i < format.size();) {
      switch (asciiOf(format[i])) {
        case '-':
          spec.left = true;
          break;
        case '+':
          spec.plus = true;
          break;
        case ' ':
          spec.space = true;
          break;
        case '0':
          spec.zero = true;
          break;
        case '#':
          spec.alternate = true;
          break;
        default:
          // Ends the loop without advancing, so the character is read again as width or precision.
          flags = false;
          continue;
      }
      ++i;
    }
    // A negative width from * means left-justified; a negative precision means none.
    const int width = readCount(format, i, args, next).value_or(0);
    spec.left = spec.left || width < 0;
    // The width is taken as long long before abs, so the most negative int still gives a
    // magnitude.
    spec.width = static_cast<int>(std::min(std::abs(static_cast<long long>(width)), kMaxCount));
    if (i < format.size() && format[i] == C('.')) {
      ++i;
      // A '.' without digits or '*' gives precision 0, as in C.
      const int precision = readCount(format, i, args, next).value_or(0);
      spec.precision = precision < 0 ? -1 : static_cast<int>(std::min<long long>(precision, kMaxCount));
    }
    spec.integerBits = readLength(format, i);
    if (i >= format.size()) {
      // A format that ends inside a directive keeps it as written: "50%" stays "50%".
      out.append(format.substr(start));
      break;
    }
    spec.conversion = asciiOf(format[i++]);
    if (spec.conversion == '%') {
      out += C('%');
      continue;
    }
    static constexpr std::string_view known = "diouxXcCsSfFeEgGp";
    if (known.find(spec.conversion) == std::string_view::npos) {
      // An unknown conversion such as "%y" is copied as written and uses no argument.
      out.append(format.substr(start, i - start));
      continue;
    }
    // When the arguments run out, the directive prints nothing.
    if (next >= args.size()) continue;
    const FormatArg& arg = args[next++];
    switch (spec.conversion) {
      case 's':
      case 'S':
        writer.text(spec, argumentText<C>(arg));
        break;
      case 'c':
      case 'C':
        formatChar(writer, spec, arg);
        break;
      case 'p':
        formatPointer(writer, spec, arg);
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
        formatFloat(writer, spec, arg.floating());
        break;
      // Handles d, i, o, u, x and X.
      default:
        formatInteger(writer, spec, arg);
        break;
    }
  }
  return out;
}

}  // namespace

// Wide output: the format and any text arguments end up as UTF-16.
std::u16string formatString(std::u16string_view format, std::span<const FormatArg> args) {
  return plat::format<char16_t>(format, args);
}

// Narrow output: wide text arguments are converted to UTF-8.
std::string formatNarrowString(std::string_view format, std::span<const FormatArg> args) {
  return plat::format<char>(format, args);
}

}  // namespace plat
