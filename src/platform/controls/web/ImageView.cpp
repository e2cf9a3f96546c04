#include "ImageView.h"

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

using emscripten::val;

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
  context_ = canvas_.element().call<val>("getContext", val("2d"));
  context_.set("imageSmoothingEnabled", false);
  // A zoom resizes the window in layout pixels, pinch-zoom the visual
  // viewport; another screen's density comes as a change of the resolution.
  WebEvents::Listen(val::global("window"), "resize", fitHandler_);
  if (const val visual = val::global("window")["visualViewport"]; !visual.isUndefined() && !visual.isNull())
    WebEvents::Listen(visual, "resize", fitHandler_);
  fit();
  if (bitmap_) setBitmap(bitmap_);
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

void ImageView::fit() {
  const val window = val::global("window");
  const double density = window["devicePixelRatio"].as<double>();
  if (density != density_) {
    // A query of the ratio as it is now, which changes once it is another.
    density_ = density;
    const std::string query = "(resolution: " + std::to_string(density) + "dppx)";
    WebEvents::ListenOnce(window.call<val>("matchMedia", val(query)), "change", fitHandler_);
  }
  if (!bitmap_) return;
  const val visual = window["visualViewport"];
  const double ratio = density * (visual.isUndefined() || visual.isNull() ? 1.0 : visual["scale"].as<double>());
  const int width = std::max(1, static_cast<int>(std::lround(layoutWidth_ * ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(layoutHeight_ * ratio)));
  val canvas = canvas_.element();
  if (canvas["width"].as<int>() == width && canvas["height"].as<int>() == height) return;
  // A new backing store is blank: every row goes anew.
  canvas.set("width", width);
  canvas.set("height", height);
  invalidateRows({0, bitmap_->Height()});
}

void ImageView::setName(const std::string& name) { canvas_.setAttribute("aria-label", name); }

std::string ImageView::name() const { return canvas_.attribute("aria-label"); }

void ImageView::setBitmap(const TBitmap* bitmap) {
  bitmap_ = bitmap;
  if (!bitmap_ || !canvas_.live()) return;
  // A bitmap's rows go anew also where the backing store keeps its size.
  val canvas = canvas_.element();
  canvas.set("width", 0);
  fit();
}

void ImageView::setDescriptionProvider(std::function<std::string()> provider) {
  describe_ = std::move(provider);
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
  const val& canvas = canvas_.element();
  const int width = canvas["width"].as<int>();
  const int height = canvas["height"].as<int>();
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
  // Straight from the module's memory, no copy on the way.
  const val view(emscripten::typed_memory_view(rgba_.size(), rgba_.data()));
  const val data = val::global("Uint8ClampedArray").new_(view["buffer"], view["byteOffset"], view["length"]);
  const val image = val::global("ImageData").new_(data, width, bottom - top);
  context_.call<void>("putImageData", image, 0, top);
}

void ImageView::describe() { description_->setText(describe_ ? describe_() : std::string()); }
