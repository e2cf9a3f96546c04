#pragma once

#include <functional>
#include <memory>
#include <string>

#include "TBitmap.h"
#include "TCanvas.h"
#include "TControl.h"
#include "TRows.h"

// Shows a bitmap unscaled at its top-left corner; in the browser zoomed with
// the page (the rule is at Width in TImage.cpp). The bitmap is made, white,
// at the control's size in device pixels when the canvas is first used, at
// least its size in layout pixels;
// every drawing operation schedules a repaint of the rows it drew in, so
// what is drawn shows at the next paint and stays across covering,
// minimising and restoring.
//
// Screen readers see a picture with a name and a description in words. The
// description comes from a provider, asked each time a screen reader reads
// it. When the picture has changed, screen readers are told, once, that the
// description may have changed: as soon as the event loop runs again, when
// the handler that drew has also updated what the provider describes.
class TImage : public TControl {
 public:
  explicit TImage(TForm& parent);
  // Takes the bitmap from the native control before the bitmap goes; the
  // native control itself goes with the base class.
  ~TImage() override;

  TCanvas& Canvas();
  // A bitmap has at most this many device pixels per layout pixel on a side,
  // on any screen: on a denser one it is made at this ratio and shown 1:1
  // from the top-left corner, as after a move to a denser monitor. At 8 the
  // program's window (767 x 460 at 96 dpi) is 6136 x 3680 device pixels,
  // about all that the largest screens hold (7680 x 4320), and its surface
  // takes 4800 x 3200 pixels, 61 MB; at a scale factor of 100 it would take
  // 9.6 GB.
  static constexpr double kMaxPixelRatio = 8;
  // And at least one: a page opened zoomed out gets the bitmap it has at
  // 100 %, so that no figure falls outside it.
  static constexpr double kMinPixelRatio = 1;
  // The size the bitmap has, or until it is made the control's size in
  // device pixels, the ratio bounded as above, which it will get.
  int Width() const;
  int Height() const;
  // Null until the canvas is first used.
  const TBitmap* Picture() const { return bitmap_.get(); }

  void SetAccessibleName(const std::string& name);
  // What the picture shows, e.g. computed from what was drawn on it.
  void SetDescriptionProvider(std::function<std::string()> provider);

 private:
  // The screen's device-pixel ratio, kMinPixelRatio to kMaxPixelRatio.
  double bitmapRatio() const;
  // Hands the bitmap, just made, to the native control that shows it.
  void showBitmap();
  void bitmapChanged(const TRows& rows);

  std::unique_ptr<TBitmap> bitmap_;
  TRows pending_;            // changed since the last paint, asked for already
  bool described_ = false;   // a provider is set
  bool announcing_ = false;  // the description change is on its way
};
