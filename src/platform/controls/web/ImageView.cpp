#include "ImageView.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "TBitmap.h"
#include "WebDom.h"
#include "WebEvents.h"

using emscripten::val;

ImageView::ImageView(const val& canvas, const val& client, native::ControlEvents& events)
    : events_(events), canvas_(canvas) {
  canvas_.call<void>("setAttribute", val("role"), val("img"));
  SetStyle(canvas_, "imageRendering", "pixelated");
  context_ = canvas_.call<val>("getContext", val("2d"));
  context_.set("imageSmoothingEnabled", false);
  description_ = CreateElement("div");
  description_.set("id", canvas_["id"].as<std::string>() + "-description");
  HideVisually(description_);
  client.call<void>("append", description_);
  canvas_.call<void>("setAttribute", val("aria-describedby"), description_["id"]);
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
}

ImageView::~ImageView() {
  WebEvents::Remove(paintHandler_);
  WebEvents::Remove(laterHandler_);
  description_.call<void>("remove");
}

void ImageView::setSize(int width, int height) {
  SetStyle(canvas_, "width", Pixels(width));
  SetStyle(canvas_, "height", Pixels(height));
}

void ImageView::setName(const std::string& name) { canvas_.call<void>("setAttribute", val("aria-label"), name); }

std::string ImageView::name() const {
  const val label = canvas_.call<val>("getAttribute", val("aria-label"));
  return label.isNull() ? std::string() : label.as<std::string>();
}

void ImageView::setBitmap(const TBitmap* bitmap) {
  bitmap_ = bitmap;
  if (!bitmap_) return;
  // A new backing store is blank: every row goes anew.
  canvas_.set("width", bitmap_->Width());
  canvas_.set("height", bitmap_->Height());
  invalidateRows({0, bitmap_->Height()});
}

void ImageView::setDescriptionProvider(std::function<std::string()> provider) {
  describe_ = std::move(provider);
  describe();
}

void ImageView::invalidateRows(const TRows& rows) {
  pending_ = pending_.Union(rows);
  if (pending_.Empty() || paintPending_) return;
  paintPending_ = true;
  WebEvents::Soon(paintHandler_);
}

void ImageView::later(std::function<void()> step) {
  if (later_.empty()) WebEvents::Soon(laterHandler_);
  later_.push_back(std::move(step));
}

// The bitmap's pixels are 0x00RRGGBB; the canvas takes RGBA bytes, opaque.
void ImageView::paint() {
  const TRows rows = pending_;
  pending_ = {};
  events_.Painted();
  if (!bitmap_) return;
  const int width = bitmap_->Width();
  const int top = std::max(rows.Top, 0);
  const int bottom = std::min(rows.Bottom, bitmap_->Height());
  if (width <= 0 || top >= bottom) return;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(bottom - top);
  rgba_.resize(count * 4);
  const std::uint32_t* source = bitmap_->ScanLine(top);  // the rows follow one another
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint32_t pixel = source[k];
    std::uint8_t* rgba = rgba_.data() + k * 4;
    rgba[0] = static_cast<std::uint8_t>(pixel >> 16);
    rgba[1] = static_cast<std::uint8_t>(pixel >> 8);
    rgba[2] = static_cast<std::uint8_t>(pixel);
    rgba[3] = 0xFF;
  }
  // Straight from the module's memory, no copy on the way.
  const val view(emscripten::typed_memory_view(rgba_.size(), rgba_.data()));
  const val pixels = val::global("Uint8ClampedArray").new_(view["buffer"], view["byteOffset"], view["length"]);
  const val image = val::global("ImageData").new_(pixels, width, bottom - top);
  context_.call<void>("putImageData", image, 0, top);
}

void ImageView::describe() { description_.set("textContent", describe_ ? describe_() : std::string()); }
