#pragma once

#include <emscripten/val.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Native.h"
#include "TRows.h"

class TBitmap;

// The image control's canvas: the bitmap 1:1 in device pixels (its backing
// store is the bitmap's size, its CSS size the layout's), a picture for
// screen readers, named and described.
class ImageView {
 public:
  ImageView(const emscripten::val& canvas, const emscripten::val& client, native::ControlEvents& events);
  ~ImageView();
  ImageView(const ImageView&) = delete;
  ImageView& operator=(const ImageView&) = delete;

  void setSize(int width, int height);
  void setName(const std::string& name);
  std::string name() const;
  void setBitmap(const TBitmap* bitmap);
  void setDescriptionProvider(std::function<std::string()> provider);
  // Sends the rows to the canvas once the running handler is done.
  void invalidateRows(const TRows& rows);
  // The hidden element that describes the canvas takes the provider's text.
  void describe();
  void later(std::function<void()> step);

 private:
  void paint();

  native::ControlEvents& events_;
  emscripten::val canvas_;
  emscripten::val context_ = emscripten::val::undefined();
  emscripten::val description_ = emscripten::val::undefined();  // the element out of sight that describes the canvas
  const TBitmap* bitmap_ = nullptr;
  std::function<std::string()> describe_;
  TRows pending_;                   // asked for since the last paint
  std::vector<std::uint8_t> rgba_;  // those rows on their way to the canvas
  std::vector<std::function<void()>> later_;
  int paintHandler_ = 0;
  int laterHandler_ = 0;
  bool paintPending_ = false;
};
