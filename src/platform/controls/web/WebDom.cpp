#include "WebDom.h"

#include <cstdio>

#include "FontRules.h"

emscripten::val CreateElement(const char* tag) {
  return emscripten::val::global("document").call<emscripten::val>("createElement", emscripten::val(tag));
}

void SetStyle(const emscripten::val& element, const char* property, const std::string& value) {
  element["style"].set(property, value);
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

std::string CssFontFamilies(const std::string& face) {
  std::string families;
  for (const std::string& each : SubstituteFaces(face)) families += CssFontFamily(each, "");
  return families + "sans-serif";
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
