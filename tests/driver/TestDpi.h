#pragma once

#include <cmath>
#include <cstdlib>

// The pixels per inch of the test run's screen: ZEICHNEN_TEST_DPI, 96 unless
// set (the runs on a screen scaled twice set 192).
inline int TestDpi() {
  const char* value = std::getenv("ZEICHNEN_TEST_DPI");
  return value && *value ? std::atoi(value) : 96;
}

// Layout pixels, given at 96 dpi, in device pixels of the test run's screen.
inline int AtTestDpi(int logical) { return static_cast<int>(std::lround(logical * (TestDpi() / 96.0))); }
