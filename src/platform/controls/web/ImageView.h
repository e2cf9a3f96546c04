#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Native.h"
#include "TRows.h"

class TBitmap;
class WebForm;
class WebNode;

// The image control's canvas: its CSS size the layout's, its backing store
// the screen's pixels for that place (the page's zoom and pinch-zoom
// included), which show the bitmap 1:1 at the ratio it was made at and as
// ShownBitmap.h has it at any other; a picture for screen readers, named
// and described.
class ImageView {
 public:
  // Until wentLive it keeps what it is asked to show, and shows it then.
  ImageView(WebNode& canvas, WebForm& form, native::ControlEvents& events);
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
  void wentLive();

 private:
  void paint();
  // The backing store to the screen's pixels for the canvas, anew when the
  // page's zoom, the screen's density or the pinch-zoom changed.
  void fit();
  void fitBacking(bool fresh);
  // Sends pixels 0x00RRGGBB, rows from the top one, to the backing store.
  void put(const std::uint32_t* pixels, int width, int top, int bottom);

  native::ControlEvents& events_;
  WebNode& canvas_;
  std::unique_ptr<WebNode> description_;  // the element out of sight that describes the canvas
  const TBitmap* bitmap_ = nullptr;
  std::function<std::string()> describe_;
  TRows pending_;                      // asked for since the last paint
  std::vector<std::uint32_t> scaled_;  // those rows scaled, where the backing store is not the bitmap's size
  std::vector<std::uint8_t> rgba_;     // those rows on their way to the canvas
  int layoutWidth_ = 0;
  int layoutHeight_ = 0;
  double density_ = 0;  // the device-pixel ratio whose change is awaited
  int backing_[2] = {0, 0};  // the backing store's width and height
  std::vector<std::function<void()>> later_;
  int paintHandler_ = 0;
  int laterHandler_ = 0;
  int fitHandler_ = 0;
  bool paintPending_ = false;
};
