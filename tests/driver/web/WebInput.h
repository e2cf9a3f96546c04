#pragma once

// Real input and read-back in the page: the control driver's in the browser.
// The input comes from the page's controller (tests/web/test_page.js), which
// sends it through the DevTools protocol as the browser's own, trusted
// events; while the driver waits for it, the page's events run in the
// backend's nested loop, on the test's stack, so that a handler that shows a
// message is the only call that Asyncify holds suspended.
#include <emscripten/val.h>

#include <memory>
#include <string>

#include "TBitmap.h"
#include "TColor.h"
#include "TRect.h"

// A left click at the point, in CSS pixels from the element's top left corner.
void ClickAt(const emscripten::val& element, double x, double y);
// A left click in the middle of the element.
void ClickMiddle(const emscripten::val& element);
// A key pressed and released where the focus is, by its DOM name ("Tab",
// "Enter", "ArrowUp").
void PressKey(const std::string& key);
// The text typed key by key where the focus is; characters outside ASCII
// arrive as text input, as an input method delivers them.
void TypeText(const std::string& text);
// The text put on the clipboard, then Control+V pressed where the focus is.
void PasteText(const std::string& text);
// A click into the field, select-all, Delete, then the text typed.
void ReplaceText(const emscripten::val& field, const std::string& text);
// Calls the backend's handler from a timer task of its own after the delay,
// as the page's events come: held and run by the nested loop that waits then.
void DispatchLater(int handler, int milliseconds);
// Lets the page run what is queued (its paints among them) until a turn of
// its event loop brings nothing more.
void ProcessEvents();

// Whether the element is in the document and takes room there.
bool ShownOnThePage(const emscripten::val& element);
// The page's device pixels per CSS pixel.
double PixelRatio();
// Where the element sits in the other's box, in device pixels.
TRect RectIn(const emscripten::val& outer, const emscripten::val& element);
// The element's computed font size, in device pixels.
int FontPixelsOf(const emscripten::val& element);
// A CSS colour as the browser computes it ("rgb(r, g, b)").
TColor ComputedColor(const emscripten::val& element, const char* property);
// The canvas's pixels as it holds them now.
std::unique_ptr<TBitmap> CanvasPixels(const emscripten::val& canvas);
