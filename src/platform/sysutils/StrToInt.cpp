#include "StrToInt.h"

#include <cstddef>
#include <string>

#include "EConvertError.h"

namespace {

// Long enough to recognise the text, short enough that a megabyte of input
// does not end up in a log line.
constexpr std::size_t kQuotedBytes = 64;

// The text may hold NULs and other control bytes; those are escaped so the
// message stays one readable line.
std::string Quote(std::string_view text) {
  std::size_t shown = text.size();
  if (shown > kQuotedBytes) {
    shown = kQuotedBytes;
    // Do not cut a UTF-8 sequence in half.
    while (shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0u) == 0x80u) --shown;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "'";
  for (char c : text.substr(0, shown)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20u || byte == 0x7Fu) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0Fu];
    } else {
      out += c;
    }
  }
  if (shown < text.size()) {
    out += "...' (" + std::to_string(text.size()) + " bytes)";
  } else {
    out += '\'';
  }
  return out;
}

[[noreturn]] void Fail(std::string_view text) {
  throw EConvertError(Quote(text) + " is not a valid integer value");
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// -1 for anything that is not a hexadecimal digit, bytes above 0x7F included.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::int32_t ParseHex(std::string_view text, std::size_t pos) {
  if (pos == text.size()) Fail(text);
  // Leading zeros do not count towards the eight digits.
  while (pos < text.size() && text[pos] == '0') ++pos;
  std::uint32_t bits = 0;
  int significant = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = HexDigitValue(text[pos]);
    if (digit < 0 || ++significant > 8) Fail(text);
    bits = (bits << 4) | static_cast<std::uint32_t>(digit);
  }
  // The 32 bits are taken as they stand: $FFFFFFFF is -1 (a modular
  // conversion, well defined since C++20).
  return static_cast<std::int32_t>(bits);
}

std::int32_t ParseDecimal(std::string_view text, std::size_t pos) {
  bool negative = false;
  if (text[pos] == '+' || text[pos] == '-') {
    negative = text[pos] == '-';
    ++pos;
  }
  if (pos == text.size()) Fail(text);
  // The magnitude of INT32_MIN is one more than INT32_MAX.
  const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
  std::uint32_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    if (!IsDecimalDigit(text[pos])) Fail(text);
    const auto digit = static_cast<std::uint32_t>(text[pos] - '0');
    // Checked before multiplying, so the magnitude never wraps however many
    // digits follow.
    if (magnitude > (limit - digit) / 10u) Fail(text);
    magnitude = magnitude * 10u + digit;
  }
  return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) Fail(text);

  const char first = text[start];
  if (first == '$' || first == 'x' || first == 'X') return ParseHex(text, start + 1);
  // Only the first character may be the 0 of "0x": "00x1" is decimal and
  // fails at the x.
  if (first == '0' && start + 1 < text.size() && (text[start + 1] == 'x' || text[start + 1] == 'X')) {
    return ParseHex(text, start + 2);
  }
  return ParseDecimal(text, start);
}
