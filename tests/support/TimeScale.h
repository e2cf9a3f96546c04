#pragma once

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Every bounded wait of the tests is multiplied by ZEICHNEN_TIME_SCALE
// (default 1), which scripts/test.sh raises on a small or loaded machine. A
// wait still ends as soon as its condition holds; only the limit grows.
inline double TimeScale() {
  static const double scale = [] {
    const char* text = std::getenv("ZEICHNEN_TIME_SCALE");
    if (text == nullptr || *text == '\0') return 1.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (*end != '\0' || !(value > 0) || !std::isfinite(value)) {
      // A mistyped factor must not quietly become 1.
      std::fprintf(stderr, "ZEICHNEN_TIME_SCALE=%s is no positive number\n", text);
      std::abort();
    }
    return value;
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
