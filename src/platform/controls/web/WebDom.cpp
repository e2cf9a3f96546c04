#include "WebDom.h"

#include <cstdio>

emscripten::val CreateElement(const char* tag) {
  return emscripten::val::global("document").call<emscripten::val>("createElement", emscripten::val(tag));
}

void SetStyle(const emscripten::val& element, const char* property, const std::string& value) {
  element["style"].set(property, value);
}

void HideVisually(const emscripten::val& element) {
  SetStyle(element, "position", "absolute");
  SetStyle(element, "width", "1px");
  SetStyle(element, "height", "1px");
  SetStyle(element, "overflow", "hidden");
  SetStyle(element, "clipPath", "inset(50%)");
  SetStyle(element, "whiteSpace", "nowrap");
}

std::string Pixels(int pixels) { return std::to_string(pixels) + "px"; }

std::string CssFontFamily(const std::string& face, const char* generic) {
  std::string quoted = "\"";
  for (const char c : face) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\", " + generic;
}

std::string CssColor(TColor color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(color & 0xFFFFFFu));
  return text;
}

std::string NewElementId() {
  static int next = 0;
  return "zeichnen-" + std::to_string(++next);
}
