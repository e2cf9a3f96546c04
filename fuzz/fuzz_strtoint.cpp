// Checks StrToInt against a second, separately written reading of its rules:
// drop the leading blanks, ask whether the whole rest is a decimal or a
// hexadecimal token, and evaluate the significant digits with std::from_chars
// in 64 bits. Any disagreement, on a value or on failing, aborts.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "EConvertError.h"
#include "StrToInt.h"

namespace {

bool IsDec(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDec(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// One or more characters, every one of them accepted by the predicate.
bool IsRunOf(std::string_view s, bool (*accepts)(char)) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!accepts(c)) return false;
  }
  return true;
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
}

std::int64_t Evaluate(std::string_view digits, int base) {
  if (digits.empty()) return 0;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (error != std::errc{} || end != digits.data() + digits.size()) {
    std::fprintf(stderr, "oracle: from_chars failed on %zu digits\n", digits.size());
    std::abort();
  }
  return value;
}

// The value StrToInt must give, or nothing where it must throw.
std::optional<std::int64_t> Expected(std::string_view text) {
  std::string_view token = text;
  while (!token.empty() && token.front() == ' ') token.remove_prefix(1);

  // Decimal token: [+-]? digit+
  std::string_view unsigned_part = token;
  bool negative = false;
  if (!unsigned_part.empty() && (unsigned_part.front() == '+' || unsigned_part.front() == '-')) {
    negative = unsigned_part.front() == '-';
    unsigned_part.remove_prefix(1);
  }
  if (IsRunOf(unsigned_part, IsDec)) {
    const std::string_view significant = WithoutLeadingZeros(unsigned_part);
    if (significant.size() > 10) return std::nullopt;  // beyond 2^31 whatever the digits
    const std::int64_t magnitude = Evaluate(significant, 10);
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < -2147483648LL || value > 2147483647LL) return std::nullopt;
    return value;
  }

  // Hexadecimal token: prefix hexdigit+, at most eight significant digits,
  // read as a 32-bit two's complement pattern.
  for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (!token.starts_with(prefix)) continue;
    const std::string_view digits = token.substr(prefix.size());
    if (!IsRunOf(digits, IsHex)) continue;
    const std::string_view significant = WithoutLeadingZeros(digits);
    if (significant.size() > 8) return std::nullopt;
    const std::int64_t pattern = Evaluate(significant, 16);
    return pattern >= 0x80000000LL ? pattern - 0x100000000LL : pattern;
  }
  return std::nullopt;
}

void PrintInput(std::string_view text) {
  std::fprintf(stderr, "input (%zu bytes):", text.size());
  const std::size_t shown = text.size() < 200 ? text.size() : 200;
  for (std::size_t i = 0; i < shown; ++i) std::fprintf(stderr, " %02X", static_cast<unsigned char>(text[i]));
  std::fprintf(stderr, "%s\n", shown < text.size() ? " ..." : "");
}

std::string Describe(const std::optional<std::int64_t>& result) {
  return result ? std::to_string(*result) : std::string("EConvertError");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int64_t> expected = Expected(text);

  std::optional<std::int64_t> actual;
  std::string message;
  try {
    actual = StrToInt(text);
  } catch (const EConvertError& e) {
    message = e.Message();
  }

  if (actual != expected) {
    std::fprintf(stderr, "StrToInt disagrees with the oracle: StrToInt gave %s, the oracle %s\n",
                 Describe(actual).c_str(), Describe(expected).c_str());
    PrintInput(text);
    std::abort();
  }
  if (!actual && (message.empty() || message.front() != '\'' ||
                  message.find("is not a valid integer value") == std::string::npos)) {
    std::fprintf(stderr, "EConvertError without the usual message: \"%s\"\n", message.c_str());
    PrintInput(text);
    std::abort();
  }
  return 0;
}
