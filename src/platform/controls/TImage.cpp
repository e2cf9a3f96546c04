#include "TImage.h"

TCanvas& TImage::Canvas() {
  if (!bitmap_) {
    bitmap_ = std::make_unique<TBitmap>(Width(), Height());
    showBitmap();
  }
  return bitmap_->Canvas();
}
