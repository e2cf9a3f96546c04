#pragma once

#include <memory>

#include "TBitmap.h"
#include "TCanvas.h"
#include "TControl.h"

// Shows a bitmap unscaled at its top-left corner. The bitmap is made, white,
// at the control's size in device pixels when the canvas is first used;
// every drawing operation schedules a repaint, so what is drawn shows at the
// next paint and stays across covering, minimising and restoring.
class TImage : public TControl {
 public:
  explicit TImage(TForm& parent);
  ~TImage() override;

  TCanvas& Canvas();
  // The control's size in device pixels: the size the bitmap has or will get.
  int Width() const;
  int Height() const;
  // Null until the canvas is first used.
  const TBitmap* Picture() const { return bitmap_.get(); }

 private:
  std::unique_ptr<TBitmap> bitmap_;
};
