#include "ImageView.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "TBitmap.h"
#include "WebDom.h"
#include "WebEvents.h"

using emscripten::val;

ImageView::ImageView(const val& canvas, const val& client) : canvas_(canvas) {
  canvas_.call<void>("setAttribute", val("role"), val("img"));
  SetStyle(canvas_, "imageRendering", "pixelated");
  context_ = canvas_.call<val>("getContext", val("2d"));
  context_.set("imageSmoothingEnabled", false);
  description_ = CreateElement("div");
  description_.set("id", canvas_["id"].as<std::string>() + "-description");
  description_.set("hidden", true);
  client.call<void>("append", description_);
  canvas_.call<void>("setAttribute", val("aria-describedby"), description_["id"]);
  paintHandler_ = WebEvents::Add(
      [this] {
        paintPending_ = false;
        paint();
      },
      WebEvents::Source::Program);
  describeHandler_ = WebEvents::Add(
      [this] {
        describePending_ = false;
        describe();
      },
      WebEvents::Source::Program);
}

ImageView::~ImageView() {
  WebEvents::Remove(paintHandler_);
  WebEvents::Remove(describeHandler_);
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
  shown_.assign(static_cast<std::size_t>(bitmap_->Width()) * static_cast<std::size_t>(bitmap_->Height()) * 4, 0);
  pictureChanged();
}

void ImageView::setDescriptionProvider(std::function<std::string()> provider) {
  describe_ = std::move(provider);
  describe();
}

// A command draws many times before it is done and its figure list tells the
// new description: the canvas and screen readers hear of it once, after it.
void ImageView::pictureChanged() {
  if (!paintPending_) {
    paintPending_ = true;
    WebEvents::Soon(paintHandler_);
  }
  if (describe_ && !describePending_) {
    describePending_ = true;
    WebEvents::Soon(describeHandler_);
  }
}

// The bitmap's pixels are 0x00RRGGBB; the canvas takes RGBA bytes, opaque.
void ImageView::paint() {
  if (!bitmap_) return;
  const int width = bitmap_->Width();
  const int height = bitmap_->Height();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  if (width <= 0 || height <= 0 || shown_.size() != rowBytes * static_cast<std::size_t>(height)) return;
  row_.resize(rowBytes);
  int top = height;
  int bottom = -1;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* source = bitmap_->ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = source[x];
      std::uint8_t* rgba = row_.data() + static_cast<std::size_t>(x) * 4;
      rgba[0] = static_cast<std::uint8_t>(pixel >> 16);
      rgba[1] = static_cast<std::uint8_t>(pixel >> 8);
      rgba[2] = static_cast<std::uint8_t>(pixel);
      rgba[3] = 0xFF;
    }
    std::uint8_t* target = shown_.data() + rowBytes * static_cast<std::size_t>(y);
    if (std::memcmp(target, row_.data(), rowBytes) == 0) continue;
    std::memcpy(target, row_.data(), rowBytes);
    top = std::min(top, y);
    bottom = y;
  }
  if (bottom < top) return;
  // The changed rows straight from the module's memory, no copy on the way.
  const std::size_t bytes = rowBytes * static_cast<std::size_t>(bottom - top + 1);
  const val view(emscripten::typed_memory_view(bytes, shown_.data() + rowBytes * static_cast<std::size_t>(top)));
  const val pixels = val::global("Uint8ClampedArray").new_(view["buffer"], view["byteOffset"], view["length"]);
  const val image = val::global("ImageData").new_(pixels, width, bottom - top + 1);
  context_.call<void>("putImageData", image, 0, top);
}

void ImageView::describe() { description_.set("textContent", describe_ ? describe_() : std::string()); }
