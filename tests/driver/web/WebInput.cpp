/*
 * Turns the driver's clicks, keys and text into request objects for the page's controller, and
 * reads geometry, colours and pixels back from the DOM. Input goes through Deliver, which waits in
 * the nested loop for the controller's outcome, reports an error as a test failure and then lets
 * the page come to rest, so a read-back that follows sees the effects. Boxes are measured in CSS
 * pixels; the read-backs scale them to device pixels.
 */
#include "WebInput.h"

#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "TimeScale.h"
#include "WebAccess.h"
#include "WebEvents.h"

using emscripten::EM_VAL;
using emscripten::val;

namespace {

// Asks the controller for the input; the outcome's promise settles once it
// was delivered, or with an error when it was not within the limit.
// clang-format off
EM_JS(EM_VAL, RequestInput, (EM_VAL request, int limit), {
  const outcome = {error: ""};
  let timer = 0;
  const bound = new Promise((resolve) => {
    timer = setTimeout(() => resolve("no answer from the page's controller within " + limit + " ms"), limit);
  });
  const delivered = globalThis.zeichnenDriverInput(Emval.toValue(request)).then((error) => error || "",
                                                                                 (error) => String(error));
  outcome.settled = Promise.race([delivered, bound]).then((error) => {
    clearTimeout(timer);
    outcome.error = error;
  });
  return Emval.toHandle(outcome);
});

// A promise that settles after a turn of the page's event loop, its
// microtasks (the canvas's repaint) included. A message to a channel, not a
// timer: timers set from timers wait 4 ms at least once nested five deep.
EM_JS(EM_VAL, NextTurn, (), {
  return Emval.toHandle(new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(0);
  }));
});
EM_JS(void, DispatchAfter, (int id, int milliseconds), {
  setTimeout(() => Module._zeichnen_dispatch(id), milliseconds);
});
// clang-format on

void Deliver(const val& request) {
  // The outcome object is kept, not just its promise: the error text is written into it before the
  // promise settles, and a timeout arrives as such a text too, so the wait ends either way.
  const val outcome = val::take_ownership(RequestInput(request.as_handle(), ScaledMs(std::chrono::seconds(10))));
  RunNestedLoopUntil(outcome["settled"]);
  const std::string error = outcome["error"].as<std::string>();
  if (!error.empty()) ADD_FAILURE() << request["type"].as<std::string>() << ": " << error;
  // Runs after a failure as well, since ADD_FAILURE does not end the test; work that the input's
  // handlers queued is done before the caller goes on.
  ProcessEvents();
}

val Request(const char* type) {
  val request = val::object();
  request.set("type", type);
  return request;
}

val Rect(const val& element) { return element.call<val>("getBoundingClientRect"); }

}  // namespace

// The box is relative to the viewport, and so is the point sent: with the element's left edge at
// 20, an x of 5 is sent as 25. It is measured anew for each click, as scrolling or layout may have
// moved the element.
void ClickAt(const val& element, double x, double y) {
  const val box = Rect(element);
  val request = Request("click");
  request.set("x", box["left"].as<double>() + x);
  request.set("y", box["top"].as<double>() + y);
  Deliver(request);
}

void ClickMiddle(const val& element) {
  const val box = Rect(element);
  ClickAt(element, box["width"].as<double>() / 2, box["height"].as<double>() / 2);
}

void PressKey(const std::string& key) {
  val request = Request("key");
  request.set("key", key);
  Deliver(request);
}

void TypeText(const std::string& text) {
  val request = Request("type");
  request.set("text", text);
  Deliver(request);
}

void PasteText(const std::string& text) {
  val request = Request("paste");
  request.set("text", text);
  Deliver(request);
}

// One request for the four steps: each is a round trip to the controller.
void ReplaceText(const val& field, const std::string& text) {
  // The middle is worked out here because ClickMiddle would deliver a request of its own.
  const val box = Rect(field);
  val request = Request("replace");
  request.set("x", box["left"].as<double>() + box["width"].as<double>() / 2);
  request.set("y", box["top"].as<double>() + box["height"].as<double>() / 2);
  request.set("text", text);
  Deliver(request);
}

void DispatchLater(int handler, int milliseconds) { DispatchAfter(handler, milliseconds); }

void ProcessEvents() {
  // Bounded: a handler that keeps posting would otherwise hold the test here.
  for (int turn = 0; turn < 1000; ++turn) {
    const val turned = val::take_ownership(NextTurn());
    // A result of 0 means this turn brought nothing, so the page is at rest; otherwise another
    // turn is waited for, as what ran may have queued more.
    if (RunNestedLoopUntil(turned) == 0) return;
  }
  ADD_FAILURE() << "the page's events did not come to rest within 1000 turns of its event loop";
}

// An element with display: none has an empty box, so it counts as not shown even while connected.
bool ShownOnThePage(const val& element) {
  const val box = Rect(element);
  return element["isConnected"].as<bool>() && box["width"].as<double>() > 0 && box["height"].as<double>() > 0;
}

double PixelRatio() { return val::global("window")["devicePixelRatio"].as<double>(); }

TRect RectIn(const val& outer, const val& element) {
  const val o = Rect(outer);
  const val e = Rect(element);
  const double ratio = PixelRatio();
  const auto at = [ratio](double css) { return static_cast<int>(std::lround(css * ratio)); };
  const double left = e["left"].as<double>() - o["left"].as<double>();
  const double top = e["top"].as<double>() - o["top"].as<double>();
  // Edges are rounded, not sizes, so neighbours that share an edge still meet: at ratio 1, a left
  // of 0.4 and a width of 10.4 give 0 and 11, and an element starting at 10.8 starts at 11 too.
  return TRect{at(left), at(top), at(left + e["width"].as<double>()), at(top + e["height"].as<double>())};
}

int FontPixelsOf(const val& element) {
  const val style = val::global("window").call<val>("getComputedStyle", element);
  // The computed size is text with a unit, which parseFloat drops: "16px" at a ratio of 1.5 gives
  // 24.
  const double css = val::global("parseFloat")(style["fontSize"]).as<double>();
  return static_cast<int>(std::lround(css * PixelRatio()));
}

TColor ComputedColor(const val& element, const char* property) {
  const val style = val::global("window").call<val>("getComputedStyle", element);
  const std::string text = style[property].as<std::string>();
  unsigned r = 0, g = 0, b = 0;
  // A translucent colour reads "rgba(...)", which fails at the "a" and converts nothing, so it is
  // reported rather than taken without its alpha.
  if (std::sscanf(text.c_str(), "rgb(%u, %u, %u)", &r, &g, &b) != 3) {
    ADD_FAILURE() << property << " is " << text << ", no opaque colour";
    return static_cast<TColor>(0xFF000000u);  // no colour of the bitmap's
  }
  // Red is the high byte: rgb(255, 128, 0) becomes 0xFF8000, the same layout CanvasPixels writes.
  return static_cast<TColor>(r << 16 | g << 8 | b);
}

std::unique_ptr<TBitmap> CanvasPixels(const val& canvas) {
  const int width = canvas["width"].as<int>();
  const int height = canvas["height"].as<int>();
  auto bitmap = std::make_unique<TBitmap>(width, height);
  // getImageData throws for a width or height of zero, so an empty canvas returns here.
  if (width <= 0 || height <= 0) return bitmap;
  const val context = canvas.call<val>("getContext", val("2d"));
  const val data = context.call<val>("getImageData", 0, 0, width, height)["data"];
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // One bulk copy into the vector instead of a call per byte. The view points straight into
  // WebAssembly memory and is used at once, because growth of that memory would invalidate it.
  val(emscripten::typed_memory_view(rgba.size(), rgba.data())).call<void>("set", data);
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = bitmap->ScanLine(y);
    // Rows follow each other without padding, four bytes a pixel: at width 3, row 2 starts at byte
    // 24.
    const std::uint8_t* source = rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
    // The fourth byte, alpha, is stepped over, which leaves the pixel's top byte 0.
    for (int x = 0; x < width; ++x, source += 4)
      row[x] = static_cast<std::uint32_t>(source[0]) << 16 | static_cast<std::uint32_t>(source[1]) << 8 | source[2];
  }
  return bitmap;
}
