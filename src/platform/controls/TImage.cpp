#include "TImage.h"

#include <algorithm>

#include "Layout.h"
#include "TControlImpl.h"

TImage::TImage(TForm& parent) : TControl(parent, Impl::Make(parent, native::Kind::Image)) {
  impl().painted = [this] { pending_ = {}; };
}

TImage::~TImage() { impl().control().ShowBitmap(nullptr); }

TCanvas& TImage::Canvas() {
  if (!bitmap_) {
    bitmap_ = std::make_unique<TBitmap>(Width(), Height());
    showBitmap();
  }
  return bitmap_->Canvas();
}

double TImage::bitmapRatio() const { return std::clamp(impl().control().PixelRatio(), kMinPixelRatio, kMaxPixelRatio); }

// Once made, the bitmap keeps its pixels when the screen's density changes.
// A desktop's control still shows them 1:1, as after a move to another
// monitor. A page's zoom and pinch-zoom are the user magnifying the page:
// there the control shows the bitmap at the screen's pixels for its place,
// each shown pixel the mean of the bitmap's part it covers
// (internal/ShownBitmap.h), so that no line is lost at any zoom.
int TImage::Width() const { return bitmap_ ? bitmap_->Width() : DevicePixels(impl().bounds.width, bitmapRatio()); }

int TImage::Height() const { return bitmap_ ? bitmap_->Height() : DevicePixels(impl().bounds.height, bitmapRatio()); }

void TImage::showBitmap() {
  impl().control().ShowBitmap(bitmap_.get());
  bitmap_->Canvas().OnChange = [this](const TRows& rows) { bitmapChanged(rows); };
}

// A command draws many times before it is done and before what the provider
// describes is up to date: the rows changed since the last paint are asked
// for as one band, which holds the ones asked for before, and screen
// readers hear of it once, after the command, also when no row changed.
void TImage::bitmapChanged(const TRows& rows) {
  native::Control& view = impl().control();
  if (const TRows wanted = pending_.Union(rows); wanted != pending_) {
    pending_ = wanted;
    view.InvalidateRows(wanted);
  }
  if (!described_ || announcing_) return;
  announcing_ = true;
  view.Later([this] {
    announcing_ = false;
    impl().control().AnnounceDescriptionChanged();
  });
}

void TImage::SetAccessibleName(const std::string& name) { impl().control().SetText(name); }

void TImage::SetDescriptionProvider(std::function<std::string()> provider) {
  described_ = static_cast<bool>(provider);
  impl().control().SetDescriptionProvider(std::move(provider));
}
