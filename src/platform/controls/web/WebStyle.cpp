/*
 * Writes inline styles through an element's style object and formats the values and ids they need.
 */
#include "WebStyle.h"

#include <cstdio>

void SetStyle(const emscripten::val& element, const char* property, const std::string& value) {
  element["style"].set(property, value);
}

std::string Pixels(int pixels) { return std::to_string(pixels) + "px"; }

std::string CssColor(TColor color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(color & 0xFFFFFFu));
  return text;
}

std::string NewElementId() {
  // Counts up before use, so the first id ends in 1.
  static int next = 0;
  return "zeichnen-" + std::to_string(++next);
}
