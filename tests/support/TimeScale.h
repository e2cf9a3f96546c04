#pragma once

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

// Every bounded wait of the tests is multiplied by ZEICHNEN_TIME_SCALE, which
// scripts/test.sh raises on a small or loaded machine. A wait still ends as
// soon as its condition holds; only the limit grows. The rule, the same in
// every language, is in time_scale_cases.tsv.

// The factor that the text gives, none when it gives none.
inline std::optional<double> ParseTimeScale(const std::string& text) {
  if (text.empty()) return 1.0;
  // Digits with at most one point, then an optional exponent; strtod alone
  // would also take blanks, signs, hexadecimal, "inf" and "nan".
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  const double value = std::strtod(text.c_str(), nullptr);
  if (!(value > 0) || !std::isfinite(value)) return std::nullopt;
  return value;
}

inline double TimeScale() {
  static const double scale = [] {
    const char* text = std::getenv("ZEICHNEN_TIME_SCALE");
    const std::optional<double> value = ParseTimeScale(text ? text : "");
    if (!value) {
      // A mistyped factor must not quietly become 1.
      std::fprintf(stderr, "ZEICHNEN_TIME_SCALE='%s' is no positive number\n", text);
      std::abort();
    }
    return *value;
  }();
  return scale;
}

// A limit given for a quiet machine, as it is on this one.
inline std::chrono::milliseconds Scaled(std::chrono::milliseconds limit) {
  using Rep = std::chrono::milliseconds::rep;
  return std::chrono::milliseconds(static_cast<Rep>(std::ceil(static_cast<double>(limit.count()) * TimeScale())));
}

// The same in milliseconds, for the waits that take an int (Qt's, SetTimer).
inline int ScaledMs(std::chrono::milliseconds limit) { return static_cast<int>(Scaled(limit).count()); }
