#pragma once

#include <emscripten/val.h>

#include <string>

#include "TColor.h"

// What the backend's files do alike with the page's elements.

emscripten::val CreateElement(const char* tag);
// Styles go through the element's style object: the page's policy refuses
// style attributes, but not the object model.
void SetStyle(const emscripten::val& element, const char* property, const std::string& value);
std::string Pixels(int pixels);
// The face, else the generic one.
std::string CssFontFamily(const std::string& face, const char* generic = "sans-serif");
// The faces the shared side would choose from, in its order, then the
// generic one: for a page written ahead, where the browser picks.
std::string CssFontFamilies(const std::string& face);
// #rrggbb of a colour 0x00RRGGBB.
std::string CssColor(TColor color);
// A new id for an element of the page, for the references between elements.
std::string NewElementId();
