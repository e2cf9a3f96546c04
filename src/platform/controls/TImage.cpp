#include "TImage.h"

#include <algorithm>

#include "Layout.h"
#include "TControlImpl.h"

TImage::TImage(TForm& parent) : TControl(parent, Impl::Make(parent, native::Kind::Image)) {}

TImage::~TImage() { impl().control().ShowBitmap(nullptr); }

TCanvas& TImage::Canvas() {
  if (!bitmap_) {
    bitmap_ = std::make_unique<TBitmap>(Width(), Height());
    showBitmap();
  }
  return bitmap_->Canvas();
}

double TImage::bitmapRatio() const { return std::min(impl().control().PixelRatio(), kMaxPixelRatio); }

// Once made, the bitmap keeps its pixels when the screen's density changes
// (another monitor, the browser's zoom): the control still shows them 1:1.
int TImage::Width() const { return bitmap_ ? bitmap_->Width() : DevicePixels(impl().bounds.width, bitmapRatio()); }

int TImage::Height() const { return bitmap_ ? bitmap_->Height() : DevicePixels(impl().bounds.height, bitmapRatio()); }

void TImage::showBitmap() {
  native::Control& view = impl().control();
  view.ShowBitmap(bitmap_.get());
  bitmap_->Canvas().OnChange = [&view](const TRows& rows) { view.BitmapChanged(rows); };
}

void TImage::SetAccessibleName(const std::string& name) { impl().control().SetText(name); }

void TImage::SetDescriptionProvider(std::function<std::string()> provider) {
  impl().control().SetDescriptionProvider(std::move(provider));
}
