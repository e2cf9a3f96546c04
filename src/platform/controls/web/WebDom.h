#pragma once

#include <string>
#include <vector>

#include "TColor.h"

// What the backend's files do alike with the page's elements. An element is
// a number, its place in a table of the page's (Module.zeichnenNodes): a
// call into the page passes numbers and strings, no object of embind's, so
// that the program carries no binding library and each step is one call.

// Forgets the element; its number is never given again.
void FreeNode(int node);
// The element's text content, a field's value or an attribute (empty where
// it has none).
enum class NodeRead { Text, Value, Checked, Attribute };
std::string ReadNode(int node, NodeRead what, const std::string& name = {});
// Sets an attribute (name), a style property (by its CSS name), the text
// content, a field's value or whether it is checked ("1"); removes an
// attribute (value null).
enum class NodeWrite { Attribute, Style, Text, Value, Checked };
void WriteNode(int node, NodeWrite what, const std::string& name, const std::string* value);
// child appended last to parent; removed from the page.
void AppendNode(int parent, int child);
void RemoveNode(int node);
void FocusNode(int node);
// Whether the element holds the page's focus.
bool HoldsFocus(int node);
void SetDocumentTitle(const std::string& title);
// The screen's pixels per layout pixel, kept up to date by the page.
double PagePixelRatio();
// Whether a text in each face differs from the generic faces, in one call.
std::vector<bool> FacesDifferFromGeneric(const std::vector<std::string>& faces);
// A text's width and height (-1 where the browser gives no font box) as the
// page lays it out in the CSS font. A call measures likely too, the texts
// that are likely to be asked for next in the font, and keeps what it
// measured until ForgetMeasures: within one run of the program the page
// lays a text out the same.
void MeasureCss(const std::string& font, const std::string& text, const std::vector<std::string>& likely,
                double& width, double& height);
void ForgetMeasures();
// The text a call into the page left for the program.
std::string TakeText();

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
