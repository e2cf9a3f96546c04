#include "ImageView.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

#include "ShownBitmap.h"
#include "TBitmap.h"
#include "WebDom.h"
#include "WebEvents.h"
#include "WebForm.h"
#include "WebNode.h"

namespace {

// The backing store to the screen's pixels for the layout's size: the
// device-pixel ratio (a query of the ratio as it is now, which changes once
// it is another, calls the handler), times the pinch-zoom. Set when it is
// another size or fresh, where there is a bitmap (width not -1); its size
// written back. Returns whether it was set.
// clang-format off
EM_JS(int, FitBacking, (int node, int width, int height, int fresh, int handler, double* density, int* backing), {
  const canvas = Module.zeichnenNodes[node];
  const ratio = window.devicePixelRatio;
  if (ratio !== HEAPF64[density >> 3]) {
    HEAPF64[density >> 3] = ratio;
    matchMedia("(resolution: " + ratio + "dppx)")
        .addEventListener("change", () => Module._zeichnen_dispatch(handler), {once: true});
  }
  let set = 0;
  if (width >= 0) {
    const scale = ratio * (window.visualViewport ? window.visualViewport.scale : 1);
    const w = Math.max(1, Math.round(width * scale));
    const h = Math.max(1, Math.round(height * scale));
    if (fresh || canvas.width !== w || canvas.height !== h) {
      if (fresh) canvas.width = 0;
      canvas.width = w;
      canvas.height = h;
      set = 1;
    }
  }
  HEAP32[backing >> 2] = canvas.width;
  HEAP32[(backing >> 2) + 1] = canvas.height;
  return set;
});

// Straight from the module's memory, no copy on the way.
EM_JS(void, PutRows, (int node, const std::uint8_t* rgba, int width, int top, int rows), {
  const data = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * rows * 4);
  Module.zeichnenNodes[node].getContext("2d").putImageData(new ImageData(data, width, rows), 0, top);
});
// clang-format on

}  // namespace

ImageView::ImageView(WebNode& canvas, WebForm& form, native::ControlEvents& events)
    : events_(events), canvas_(canvas), description_(std::make_unique<WebNode>("div")) {
  canvas_.setStyle("image-rendering", "pixelated");
  // Out of sight but in the accessibility tree, where a hidden element is
  // not: Chromium leaves the description of an element it describes
  // unchanged while the hidden element's text changes.
  for (const auto& [property, value] : {std::pair<const char*, const char*>{"position", "absolute"},
                                        {"width", "1px"},
                                        {"height", "1px"},
                                        {"overflow", "hidden"},
                                        {"clip-path", "inset(50%)"},
                                        {"white-space", "nowrap"}})
    description_->setStyle(property, value);
  form.clientNode().append(*description_);
  form.adopting(*description_);
  canvas_.setAttribute("aria-describedby", description_->id());
  paintHandler_ = WebEvents::Add(
      [this] {
        paintPending_ = false;
        paint();
      },
      WebEvents::Source::Program);
  laterHandler_ = WebEvents::Add(
      [this] {
        std::vector<std::function<void()>> steps;
        steps.swap(later_);
        for (const std::function<void()>& step : steps) step();
      },
      WebEvents::Source::Program);
  fitHandler_ = WebEvents::Add([this] { fit(); }, WebEvents::Source::Program);
}

ImageView::~ImageView() {
  WebEvents::Remove(paintHandler_);
  WebEvents::Remove(laterHandler_);
  WebEvents::Remove(fitHandler_);
  description_->remove();
}

void ImageView::wentLive() {
  // A zoom resizes the window in layout pixels, pinch-zoom the visual
  // viewport; another screen's density comes as a change of the resolution.
  WebEvents::Listen(0, "resize", fitHandler_, WebEvents::Target::Window);
  WebEvents::Listen(0, "resize", fitHandler_, WebEvents::Target::VisualViewport);
  if (bitmap_)
    setBitmap(bitmap_);
  else
    fit();
  if (!later_.empty()) WebEvents::Soon(laterHandler_);
}

void ImageView::setSize(int width, int height) {
  canvas_.setStyle("width", Pixels(width));
  canvas_.setStyle("height", Pixels(height));
  layoutWidth_ = width;
  layoutHeight_ = height;
  if (!canvas_.live()) {
    // The backing store at the layout's size until the page's is known.
    canvas_.setAttribute("width", std::to_string(width));
    canvas_.setAttribute("height", std::to_string(height));
    return;
  }
  fit();
}

void ImageView::fit() { fitBacking(false); }

// A new backing store is blank: every row goes anew.
void ImageView::fitBacking(bool fresh) {
  const int width = bitmap_ ? layoutWidth_ : -1;  // no bitmap: the size stays
  if (FitBacking(canvas_.element(), width, layoutHeight_, fresh ? 1 : 0, fitHandler_, &density_, backing_) != 0)
    invalidateRows({0, bitmap_->Height()});
}

void ImageView::setName(const std::string& name) { canvas_.setAttribute("aria-label", name); }

std::string ImageView::name() const { return canvas_.attribute("aria-label"); }

void ImageView::setBitmap(const TBitmap* bitmap) {
  bitmap_ = bitmap;
  if (!bitmap_ || !canvas_.live()) return;
  // A bitmap's rows go anew also where the backing store keeps its size.
  fitBacking(true);
}

void ImageView::setDescriptionProvider(std::function<std::string()> provider) {
  describe_ = std::move(provider);
  // Runs at once, so an empty provider clears the old text.
  describe();
}

void ImageView::invalidateRows(const TRows& rows) {
  pending_ = pending_.Union(rows);
  if (pending_.Empty() || paintPending_ || !canvas_.live()) return;
  paintPending_ = true;
  WebEvents::Soon(paintHandler_);
}

void ImageView::later(std::function<void()> step) {
  if (later_.empty() && canvas_.live()) WebEvents::Soon(laterHandler_);
  later_.push_back(std::move(step));
}

void ImageView::paint() {
  const TRows rows = pending_;
  pending_ = {};
  events_.Painted();
  if (!bitmap_) return;
  const int width = backing_[0];
  const int height = backing_[1];
  if (width == bitmap_->Width() && height == bitmap_->Height()) {
    const int top = std::max(rows.Top, 0);
    const int bottom = std::min(rows.Bottom, height);
    if (top < bottom) put(bitmap_->ScanLine(top), width, top, bottom);  // the rows follow one another
    return;
  }
  const TRows shown = shown_bitmap::Rows(rows, bitmap_->Height(), height);
  if (shown.Empty()) return;
  scaled_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(shown.Bottom - shown.Top));
  shown_bitmap::Scale(*bitmap_, width, height, shown.Top, shown.Bottom, scaled_.data());
  put(scaled_.data(), width, shown.Top, shown.Bottom);
}

// The canvas takes RGBA bytes, opaque.
void ImageView::put(const std::uint32_t* pixels, int width, int top, int bottom) {
  if (width <= 0 || top >= bottom) return;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(bottom - top);
  rgba_.resize(count * 4);
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint32_t pixel = pixels[k];
    std::uint8_t* rgba = rgba_.data() + k * 4;
    rgba[0] = static_cast<std::uint8_t>(pixel >> 16);
    rgba[1] = static_cast<std::uint8_t>(pixel >> 8);
    rgba[2] = static_cast<std::uint8_t>(pixel);
    rgba[3] = 0xFF;
  }
  PutRows(canvas_.element(), rgba_.data(), width, top, bottom - top);
}

void ImageView::describe() { description_->setText(describe_ ? describe_() : std::string()); }
