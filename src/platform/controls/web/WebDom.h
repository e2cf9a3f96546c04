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
// Out of sight but in the accessibility tree, where a hidden element is not:
// Chromium leaves the description of an element it describes unchanged
// while the hidden element's text changes.
void HideVisually(const emscripten::val& element);
// #rrggbb of a colour 0x00RRGGBB.
std::string CssColor(TColor color);
// A new id for an element of the page, for the references between elements.
std::string NewElementId();
